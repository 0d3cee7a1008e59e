/*
 * Tests that GXDateAdditions compares calendar days in the device's time zone: two times on one
 * local day are the same day, midnight starts a new day, and the same two instants can fall on one
 * day or on two depending on the default time zone. localTime builds each date through the current
 * calendar, and TimeZoneOverride changes the default zone for one block.
 */
#include "helpers/GXDateAdditions.h"

#include <gtest/gtest.h>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"

using platform::Date;

namespace {

// The date is built through the current calendar, so it follows whatever default time zone is set;
// seconds are always 0, and the optional result is dereferenced unchecked.
Date localTime(int year, int month, int day, int hour, int minute) {
    return *platform::Calendar::currentCalendar().dateFromComponents({year, month, day, hour, minute, 0});
}

// Runs the test in another device time zone and restores the system's.
class TimeZoneOverride {
public:
    // Setting the zone here and resetting it in the destructor ties the override to its block, so
    // the system zone returns even when an expectation in that block fails.
    explicit TimeZoneOverride(const char* zone) { platform::TimeZone::setDefault(zone); }
    ~TimeZoneOverride() { platform::TimeZone::resetDefaultTimeZone(); }
};

TEST(GXDateAdditionsTest, FirstAndLastMinuteAreTheSameDay) {
    Date morning = localTime(2012, 5, 1, 0, 1);
    Date night = localTime(2012, 5, 1, 23, 59);
    EXPECT_TRUE(GXDateAdditions::isSameDay(morning, night));
    // False in both directions for two times of one day, so the comparison is by day, not by
    // instant.
    EXPECT_FALSE(GXDateAdditions::isEarlierDayThanDate(morning, night));
    EXPECT_FALSE(GXDateAdditions::isEarlierDayThanDate(night, morning));
}

TEST(GXDateAdditionsTest, MidnightSeparatesDays) {
    Date lastMinute = localTime(2012, 12, 31, 23, 59);
    Date nextMorning = localTime(2013, 1, 1, 0, 1);
    EXPECT_FALSE(GXDateAdditions::isSameDay(lastMinute, nextMorning));
    EXPECT_TRUE(GXDateAdditions::isEarlierDayThanDate(lastMinute, nextMorning));
    EXPECT_FALSE(GXDateAdditions::isEarlierDayThanDate(nextMorning, lastMinute));
    // Later in the month but an earlier month still comes first.
    EXPECT_TRUE(GXDateAdditions::isEarlierDayThanDate(localTime(2012, 4, 30, 12, 0), localTime(2012, 5, 1, 12, 0)));
}

TEST(GXDateAdditionsTest, DaysFollowTheDeviceTimeZone) {
    Date tenUtc = Date::withTimeIntervalSince1970(1335866400);       // 2012-05-01 10:00 UTC
    Date thirteenUtc = Date::withTimeIntervalSince1970(1335877200);  // 2012-05-01 13:00 UTC
    {
        TimeZoneOverride zone("UTC");
        EXPECT_TRUE(GXDateAdditions::isSameDay(tenUtc, thirteenUtc));
    }
    {
        // The same two instants now sit on either side of local midnight, so the result flips from
        // the UTC block.
        TimeZoneOverride zone("Pacific/Auckland");  // 22:00 on the 1st and 01:00 on the 2nd
        EXPECT_FALSE(GXDateAdditions::isSameDay(tenUtc, thirteenUtc));
        EXPECT_TRUE(GXDateAdditions::isEarlierDayThanDate(tenUtc, thirteenUtc));
    }
}

}  // namespace
