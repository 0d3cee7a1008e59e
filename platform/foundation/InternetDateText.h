#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Feeds and servers write their dates in more forms than one locale reads:
// "Sep" and "Sept", zone names ("GMT", "CEST", "EDT") and numeric zones
// ("+0200", "+02:00"). normalised() rewrites such a date into the one form
// every internet date reader takes: the month as "Sep", the zone as "+HHMM".
class InternetDateText {
public:
    // The rewritten text, or none when there is nothing to rewrite (the last
    // word is no zone this knows).
    static std::optional<std::string> normalised(std::string_view text);
    // Minutes east of UTC for a zone name ("CEST" → 120), none when unknown.
    static std::optional<int> zoneOffsetMinutes(std::string_view name);
};

}  // namespace platform
