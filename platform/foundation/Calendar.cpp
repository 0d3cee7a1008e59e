/*
 * Converts between dates and Gregorian fields in the calendar's zone through ICU. Every method
 * builds a fresh ICU calendar with icuCalendar, which gives null when ICU fails, so nothing is
 * shared between calls; Date seconds become ICU milliseconds and back.
 */
#include "platform/foundation/Calendar.h"

#include <memory>

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

namespace platform {

namespace {

std::unique_ptr<icu::Calendar> icuCalendar(const TimeZone& zone) {
    UErrorCode status = U_ZERO_ERROR;
    // The GregorianCalendar takes ownership of the ICU zone it is given.
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(zone.name()))), status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    // A wall time skipped by a clock change moves on to the first valid moment, which is how
    // startOfDayForDate finds a day that begins after midnight.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    return calendar;
}

UDate milliseconds(Date date) { return date.timeIntervalSince1970() * 1000.0; }

}  // namespace

Calendar Calendar::currentCalendar() { return Calendar(TimeZone::defaultTimeZone()); }

Calendar::Components Calendar::componentsFromDate(Date date) const {
    auto calendar = icuCalendar(_zone);
    Components components;
    // Without a calendar the result stays at its defaults, 1970-01-01 00:00:00.
    if (!calendar) {
        return components;
    }
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(milliseconds(date), status);
    // The extended year keeps counting through zero and below instead of restarting in an earlier
    // era; ICU's months run 0-11, hence the +1.
    components.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    components.month = calendar->get(UCAL_MONTH, status) + 1;
    components.day = calendar->get(UCAL_DATE, status);
    components.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    components.minute = calendar->get(UCAL_MINUTE, status);
    components.second = calendar->get(UCAL_SECOND, status);
    return components;
}

std::optional<Date> Calendar::dateFromComponents(const Components& components) const {
    auto calendar = icuCalendar(_zone);
    if (!calendar) {
        return std::nullopt;
    }
    // Strict checking makes getTime fail on fields out of range: month 2, day 31 gives nothing
    // instead of rolling into March.
    calendar->setLenient(false);
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, components.year);
    calendar->set(UCAL_MONTH, components.month - 1);
    calendar->set(UCAL_DATE, components.day);
    calendar->set(UCAL_HOUR_OF_DAY, components.hour);
    calendar->set(UCAL_MINUTE, components.minute);
    calendar->set(UCAL_SECOND, components.second);
    UErrorCode status = U_ZERO_ERROR;
    UDate time = calendar->getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return Date(time / 1000.0);
}

Date Calendar::startOfDayForDate(Date date) const {
    auto calendar = icuCalendar(_zone);
    if (!calendar) {
        return date;
    }
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(milliseconds(date), status);
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    UDate start = calendar->getTime(status);
    // On any failure the date comes back unchanged.
    return U_FAILURE(status) ? date : Date(start / 1000.0);
}

bool Calendar::isSameDay(Date date, Date other) const {
    Components one = componentsFromDate(date);
    Components two = componentsFromDate(other);
    // Same day means equal year, month and day in this zone, so two instants an hour apart differ
    // when midnight lies between them.
    return one.year == two.year && one.month == two.month && one.day == two.day;
}

bool Calendar::isEarlierDay(Date date, Date other) const { return startOfDayForDate(date) < startOfDayForDate(other); }

}  // namespace platform
