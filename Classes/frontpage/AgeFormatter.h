#pragma once

#include <string>

namespace platform {
class DateFormatter;
}

// How long ago a story or clip was published, as its row, page and details
// say it: "1 minute ago", "5 hours ago", "Today", "Yesterday" or the day and
// month ("4. September"), localised. The feeds' date is read with `input`,
// the day and month written with `output`; "now" is the platform's clock.
class AgeFormatter {
public:
    // Empty for a date that cannot be read: such an item claims no age at all.
    // A date ahead of the clock counts by its distance, as one behind.
    static std::string timeSincePublished(const std::string& dateText, const platform::DateFormatter& input,
                                          const platform::DateFormatter& output);
};
