#pragma once

#include <optional>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace platform {

// Days, months and years of the Gregorian calendar in one time zone.
class Calendar {
public:
    struct Components {
        int year = 1970;
        int month = 1;  // 1-12
        int day = 1;    // 1-31
        int hour = 0;
        int minute = 0;
        int second = 0;
        bool operator==(const Components&) const = default;
    };

    // The calendar in the device's time zone as it is now.
    static Calendar currentCalendar();
    explicit Calendar(TimeZone zone) : _zone(std::move(zone)) {}

    const TimeZone& timeZone() const { return _zone; }

    Components componentsFromDate(Date date) const;
    // Nothing for a day or time that does not exist (the 31st of February).
    std::optional<Date> dateFromComponents(const Components& components) const;

    // Local midnight; where a day starts later (a clock change at midnight),
    // the first moment of that day.
    Date startOfDayForDate(Date date) const;
    bool isSameDay(Date date, Date other) const;
    bool isEarlierDay(Date date, Date other) const;  // `date`'s day comes before `other`'s

private:
    TimeZone _zone;
};

}  // namespace platform
