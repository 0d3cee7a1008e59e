#pragma once

#include "platform/foundation/Date.h"

// Calendar-day comparisons in the device's time zone.
class GXDateAdditions {
public:
    // Same year, month and day.
    static bool isSameDay(platform::Date date, platform::Date otherDate);

    // `date` falls on a day strictly before the day of `otherDate`.
    static bool isEarlierDayThanDate(platform::Date date, platform::Date otherDate);
};
