#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace newsroom {

// Dates as the newsroom writes them in headers and reads them from its
// content's date list.
class HTTPDate {
public:
    // "Tue, 04 Sep 2012 10:00:00 GMT"
    static std::string format(platform::Date date);
    // "2012-09-04T10:00:00Z" (UTC only)
    static std::optional<platform::Date> parseISO8601(const std::string& text);
};

}  // namespace newsroom
