#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// JSON for the Facebook client: the graph service's answers are read into
// property-list values, and dialog and request parameters that are not plain
// text (lists, dictionaries, numbers) are written as JSON.
class FacebookJSON {
public:
    // Objects become dictionaries, arrays arrays, numbers integers or reals,
    // null the null marker; none for text that is not JSON or nests deeper
    // than JSONNesting allows.
    static std::optional<platform::Value> read(std::string_view text);
    // Dates as seconds since 1970, data as Base64; never fails (bad UTF-8 is replaced).
    static std::string write(const platform::Value& value);
    // A parameter's text: strings as they are, anything else as JSON.
    static std::string parameterText(const platform::Value& value);
};
