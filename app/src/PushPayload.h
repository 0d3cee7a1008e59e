#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// A push notification's payload written as JSON ({"d": "v", "artikkelid": 12345}).
class PushPayload {
public:
    // The payload as a dictionary; none, with the reason in `error`, for text
    // that is no JSON object or nests too deep.
    static std::optional<platform::Value> fromJSON(const std::string& text, std::string& error);
};
