/*
 * Compares two dates by calendar day, using the device's current calendar.
 */
#include "helpers/GXDateAdditions.h"

#include "platform/foundation/Calendar.h"

bool GXDateAdditions::isSameDay(platform::Date date, platform::Date otherDate) {
    return platform::Calendar::currentCalendar().isSameDay(date, otherDate);
}

bool GXDateAdditions::isEarlierDayThanDate(platform::Date date, platform::Date otherDate) {
    return platform::Calendar::currentCalendar().isEarlierDay(date, otherDate);
}
