/*
 * Picks an age text for a publication date. It compares the date's distance from the clock with
 * fixed thresholds, and with the time since local midnight.
 */
#include "Classes/frontpage/AgeFormatter.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/StringFormat.h"

using namespace platform;

namespace {

constexpr double minute = 60;
constexpr double hour = 3600;
constexpr double day = 86400;

std::string ageText(std::int64_t count, const char* unit) {
    return stringWithFormat("%d %@ %@", {static_cast<long long>(count), localizedString(unit), localizedString("ago")});
}

}  // namespace

std::string AgeFormatter::timeSincePublished(const std::string& dateText, const DateFormatter& input,
                                             const DateFormatter& output) {
    std::optional<Date> published = input.dateFromString(dateText);
    if (!published) {
        return {};
    }
    Date now = Clock::now();
    double age = std::fabs(now.timeIntervalSinceDate(*published));
    double sinceMidnight = std::fabs(now.timeIntervalSinceDate(Calendar::currentCalendar().startOfDayForDate(now)));
    auto wholeSeconds = static_cast<std::int64_t>(age);
    // Under two minutes always reads "1 minute", so 90 s never becomes "1 minutes" through 90 / 60
    // = 1.
    if (age < 2 * minute) {
        return ageText(1, "minute");
    }
    if (age < hour) {
        // Whole minutes, rounded down: 150 s gives 2 and 3599 s gives 59.
        return ageText(wholeSeconds / 60, "minutes");
    }
    if (age < 2 * hour) {
        return ageText(1, "hour");
    }
    if (age < 6 * hour) {
        return ageText(wholeSeconds / 3600, "hours");
    }
    // Past six hours, the day is chosen by midnight. At 15:00, sinceMidnight is 15 h, so an age of
    // 8 h is "Today". An age of 16 h reaches 16 - 15 = 1 h into the day before, so it is
    // "Yesterday". From 39 h on, the date itself is shown.
    if (age < sinceMidnight) {
        return localizedString("Today");
    }
    if (age - sinceMidnight < day) {
        return localizedString("Yesterday");
    }
    return output.stringFromDate(*published);
}
