#include "helpers/GXDateAdditions.h"

#include <cmath>
#include <ctime>

namespace {

struct CalendarDay {
    int year;
    int month;
    int day;

    auto operator<=>(const CalendarDay&) const = default;
};

// The day a date falls on in the device's time zone (the TZ setting).
// Kept to this one function so the day can come from the platform calendar
// once there is one.
CalendarDay calendarDayOf(platform::Date date) {
    std::time_t seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace

bool GXDateAdditions::isSameDay(platform::Date date, platform::Date otherDate) {
    return calendarDayOf(date) == calendarDayOf(otherDate);
}

bool GXDateAdditions::isEarlierDayThanDate(platform::Date date, platform::Date otherDate) {
    return calendarDayOf(date) < calendarDayOf(otherDate);
}
