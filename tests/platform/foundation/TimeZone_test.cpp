/*
 * Checks that TimeZone resolves region names, UTC and GMT, and fixed offsets written in several
 * forms. Each zone reports a canonical name and the offset in effect at a given moment, and a
 * process-wide default zone can be replaced and restored. The Calendar tests use these zones to
 * decide which local day a moment falls on, when that day starts, and how a moment splits into
 * components and back. Offsets are read at one winter and one summer moment, so zones with
 * daylight saving show both offsets. TimeZoneTest restores the default after each test, so a zone
 * set in one test never carries into the next.
 */
#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>

#include "platform/foundation/Calendar.h"

using platform::Calendar;
using platform::Date;
using platform::TimeZone;

namespace {

constexpr double winter = 1326542400;  // 2012-01-14 12:00 UTC
constexpr double summer = 1339675200;  // 2012-06-14 12:00 UTC

class TimeZoneTest : public ::testing::Test {
protected:
    // TearDown runs even after a failed assertion, so the reset always happens.
    void TearDown() override { TimeZone::resetDefaultTimeZone(); }
};

}  // namespace

TEST_F(TimeZoneTest, NamesAndOffsets) {
    struct Case {
        const char* name;
        const char* canonical;
        int winterOffset;
        int summerOffset;
    };
    // Fixed offsets, whatever form they arrive in, are named GMT±hh:mm and keep one offset all
    // year. Region zones change offset between the two moments.
    const Case cases[] = {
        {"Europe/Oslo", "Europe/Oslo", 3600, 7200},
        {"UTC", "UTC", 0, 0},
        {"GMT", "GMT", 0, 0},
        {"UTC+2", "GMT+02:00", 7200, 7200},
        {"GMT+2", "GMT+02:00", 7200, 7200},
        {"UTC-05:30", "GMT-05:30", -19800, -19800},
        {"GMT+0200", "GMT+02:00", 7200, 7200},
        {"America/New_York", "America/New_York", -18000, -14400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<TimeZone> zone = TimeZone::named(c.name);
        ASSERT_TRUE(zone.has_value());
        EXPECT_EQ(zone->name(), c.canonical);
        EXPECT_EQ(zone->secondsFromGMT(Date(winter)), c.winterOffset);
        EXPECT_EQ(zone->secondsFromGMT(Date(summer)), c.summerOffset);
    }
    // An unknown region, the empty name, an offset past the allowed range and a bare city each
    // give no zone.
    for (const char* unknown : {"Nowhere/Else", "", "UTC+25", "Oslo"}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(TimeZone::named(unknown).has_value());
    }
    // -19800 seconds is minus five and a half hours, hence the name GMT-05:30.
    EXPECT_EQ(TimeZone::forSecondsFromGMT(-19800).name(), "GMT-05:30");
    EXPECT_EQ(TimeZone::forSecondsFromGMT(7200).secondsFromGMT(Date(winter)), 7200);
}

TEST_F(TimeZoneTest, TheDeviceZoneCanBeSetAndReset) {
    TimeZone system = TimeZone::systemTimeZone();
    // Until something sets it, the default zone equals the system zone.
    EXPECT_EQ(TimeZone::defaultTimeZone(), system);
    ASSERT_TRUE(TimeZone::setDefault("Europe/Oslo"));
    EXPECT_EQ(TimeZone::defaultTimeZone().name(), "Europe/Oslo");
    // A failed setDefault leaves the earlier default in place.
    EXPECT_FALSE(TimeZone::setDefault("Nowhere/Else"));
    EXPECT_EQ(TimeZone::defaultTimeZone().name(), "Europe/Oslo");
    // currentCalendar picks up the default zone.
    EXPECT_EQ(Calendar::currentCalendar().timeZone().name(), "Europe/Oslo");
    TimeZone::resetDefaultTimeZone();
    EXPECT_EQ(TimeZone::defaultTimeZone(), system);
}

TEST(CalendarTest, DaysAreLocalDays) {
    Calendar oslo(*TimeZone::named("Europe/Oslo"));
    // Components are year, month, day, hour, minute, second, in that order, as the Components test
    // confirms.
    Date justAfterMidnight = *oslo.dateFromComponents({2012, 9, 4, 0, 1, 0});
    Date justBeforeMidnight = *oslo.dateFromComponents({2012, 9, 4, 23, 59, 0});
    Date dayBefore = *oslo.dateFromComponents({2012, 9, 3, 23, 59, 0});
    EXPECT_EQ(justAfterMidnight.timeIntervalSince1970(), 1346709660);  // 22:01 UTC the day before

    // isEarlierDay compares local days, not moments, so two times on the same day are neither
    // earlier than the other.
    EXPECT_TRUE(oslo.isSameDay(justAfterMidnight, justBeforeMidnight));
    EXPECT_FALSE(oslo.isEarlierDay(justAfterMidnight, justBeforeMidnight));
    EXPECT_FALSE(oslo.isEarlierDay(justBeforeMidnight, justAfterMidnight));
    EXPECT_FALSE(oslo.isSameDay(dayBefore, justAfterMidnight));
    EXPECT_TRUE(oslo.isEarlierDay(dayBefore, justAfterMidnight));
    EXPECT_FALSE(oslo.isEarlierDay(justAfterMidnight, dayBefore));

    // The same two moments fall on different days in UTC.
    Calendar utc(TimeZone::gmt());
    // In UTC, 00:01 Oslo time falls on the previous day. dayBefore's 23:59 Oslo time is 21:59 UTC,
    // on that same previous day.
    EXPECT_FALSE(utc.isSameDay(justAfterMidnight, justBeforeMidnight));
    EXPECT_TRUE(utc.isEarlierDay(justAfterMidnight, justBeforeMidnight));
    EXPECT_TRUE(utc.isSameDay(dayBefore, justAfterMidnight));
}

TEST(CalendarTest, StartOfDay) {
    struct Case {
        const char* zone;
        double moment;
        double start;
    };
    // The GMT case uses the same moment as the first Oslo case. Its day starts 36000 seconds (ten
    // hours) before that moment rather than 43200, because Oslo is two hours ahead in September.
    const Case cases[] = {
        {"Europe/Oslo", 1346752800, 1346709600},  // 2012-09-04 12:00 CEST → 00:00 CEST
        {"GMT", 1346752800, 1346716800},
        {"Europe/Oslo", 1332676800, 1332630000},  // 2012-03-25, the day the clocks go forward
        // 2018-11-04 in São Paulo had no midnight: the day began at 01:00.
        {"America/Sao_Paulo", 1541343600, 1541300400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        Calendar calendar(*TimeZone::named(c.zone));
        // Each start is compared as a count of seconds since 1970.
        EXPECT_EQ(calendar.startOfDayForDate(Date(c.moment)).timeIntervalSince1970(), c.start);
    }
}

TEST(CalendarTest, Components) {
    Calendar oslo(*TimeZone::named("Europe/Oslo"));
    // The moment splits into local components and rebuilds into the same Date.
    Calendar::Components components = oslo.componentsFromDate(Date(1346752800));
    EXPECT_EQ(components, (Calendar::Components{2012, 9, 4, 12, 0, 0}));
    EXPECT_EQ(oslo.dateFromComponents(components), Date(1346752800));
    // February 30 and month 13 give no date, rather than rolling over into the next month or year.
    EXPECT_FALSE(oslo.dateFromComponents({2012, 2, 30, 0, 0, 0}).has_value());
    EXPECT_FALSE(oslo.dateFromComponents({2012, 13, 1, 0, 0, 0}).has_value());
}
