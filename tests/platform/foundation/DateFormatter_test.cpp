/*
 * Checks DateFormatter reading and writing dates across patterns, locales, time zones and styles.
 * The fixture's TestEnvironment lets tests change the default zone and the clock. secondsFrom
 * reduces each parse to seconds since 1970, or to no value when the text is refused, so each table
 * compares a single number. Feed patterns must read the same texts under every locale named,
 * including an empty one. Fixed patterns such as the expiry form are read strictly, and text that
 * cannot be a date must come back as no date.
 */
#include "platform/foundation/DateFormatter.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "support/TestEnvironment.h"

using platform::Clock;
using platform::Date;
using platform::DateFormatter;
using platform::TimeZone;

namespace {

// The two feed patterns differ only in MMM versus LLL for the month.
const char* const rssPattern = "EEE, dd MMM yyyy HH:mm:ss zzz";
const char* const lastModifiedPattern = "EEE, dd LLL yyyy HH:mm:ss zzz";

constexpr double september4th2012At10Utc = 1346752800;  // a Tuesday
constexpr double june4th2012At10Utc = 1338804000;       // a Monday

class DateFormatterTest : public ::testing::Test {
protected:
    TestEnvironment environment;  // the tests set the clock and time zone they need
};

// Returns no value when parsing fails, so a refused text compares equal to std::nullopt in the
// tables.
std::optional<double> secondsFrom(const DateFormatter& formatter, const std::string& text) {
    std::optional<Date> date = formatter.dateFromString(text);
    if (!date) {
        return std::nullopt;
    }
    return date->timeIntervalSince1970();
}

}  // namespace

TEST_F(DateFormatterTest, FeedDatesParseWhateverLocaleIsNamed) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    // Offsets move the clock time to UTC: 12:00 +0200, 05:00 -0500 and 06:00 EDT all land on 10:00
    // UTC. A single-digit day, a missing weekday, surrounding blanks and a lower-case cet are
    // accepted. Trailing words, a missing time, the ISO form, an impossible day or hour, and an
    // unknown zone are refused.
    const Case cases[] = {
        {"Tue, 04 Sep 2012 10:00:00 GMT", september4th2012At10Utc},
        {"Mon, 04 Jun 2012 10:00:00 GMT", june4th2012At10Utc},
        {"Mon, 04 Jun 2012 12:00:00 +0200", june4th2012At10Utc},
        {"Mon, 04 Jun 2012 05:00:00 -0500", june4th2012At10Utc},
        {"Mon, 04 Jun 2012 12:00:00 GMT+02:00", june4th2012At10Utc},
        {"Mon, 04 Jun 2012 05:00:00 EST", june4th2012At10Utc},
        {"Mon, 04 Jun 2012 10:00:00 UT", june4th2012At10Utc},
        {"Mon, 4 Jun 2012 10:00:00 GMT", june4th2012At10Utc},
        {"04 Jun 2012 10:00:00 GMT", june4th2012At10Utc},
        {"  Mon, 04 Jun 2012 10:00:00 GMT\n", june4th2012At10Utc},
        // Month and zone forms that no single locale reads together.
        {"Tue, 04 Sep 2012 12:00:00 CEST", september4th2012At10Utc},
        {"Tue, 04 Sept 2012 12:00:00 CEST", september4th2012At10Utc},
        {"Tue, 04 Sept 2012 10:00:00 GMT", september4th2012At10Utc},
        {"Tue, 04 Sep 2012 12:00:00 +02:00", september4th2012At10Utc},
        {"Tue, 04 Sep 2012 06:00:00 EDT", september4th2012At10Utc},
        {"Tue, 04 Sep 2012 11:00:00 cet", september4th2012At10Utc},
        {"4 Sept 2012 12:00:00 CEST", september4th2012At10Utc},
        {"Tue, 04 Sep 2012 12:00:00 XYZ", std::nullopt},
        {"Tue, 31 Sept 2012 12:00:00 CEST", std::nullopt},
        {"Mon, 31 Feb 2012 10:00:00 GMT", std::nullopt},
        {"Mon, 04 Jun 2012 25:00:00 GMT", std::nullopt},
        {"Mon, 04 Jun 2012 10:00:00 GMT and more", std::nullopt},
        {"Mon, 04 Jun 2012", std::nullopt},
        {"2012-06-04T10:00:00Z", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    // Every case must give the same result under both patterns and all four locales, the empty
    // locale name included.
    for (const char* pattern : {rssPattern, lastModifiedPattern}) {
        for (const char* locale : {"en_GB", "nb_NO", "en_US_POSIX", ""}) {
            DateFormatter formatter(pattern, locale);
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(pattern) + " / " + locale + " / " + c.text);
                EXPECT_EQ(secondsFrom(formatter, c.text), c.seconds);
            }
        }
    }
}

TEST_F(DateFormatterTest, EveryMonthOfAFeedDateParsesInBritishAndNorwegian) {
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Each month is paired with a weekday name for its 15th, and parsing must succeed for all
    // twelve.
    const char* weekdays[] = {"Sun", "Wed", "Thu", "Sun", "Tue", "Fri", "Sun", "Wed", "Sat", "Mon", "Thu", "Sat"};
    for (const char* locale : {"en_GB", "nb_NO"}) {
        DateFormatter formatter(rssPattern, locale);
        std::optional<double> previous;
        for (int month = 0; month < 12; ++month) {
            std::string text = std::string(weekdays[month]) + ", 15 " + months[month] + " 2012 12:00:00 GMT";
            SCOPED_TRACE(std::string(locale) + " " + text);
            std::optional<double> seconds = secondsFrom(formatter, text);
            ASSERT_TRUE(seconds.has_value());
            if (previous) {
                // Strictly rising times show that each month name maps to its own month in
                // calendar order, with no two names sharing one.
                EXPECT_GT(*seconds, *previous);
            }
            previous = seconds;
        }
    }
}

TEST_F(DateFormatterTest, ZoneNamesAreTriedInTheNamedLocaleToo) {
    // "CEST" is a British English abbreviation, not a POSIX English one.
    EXPECT_EQ(secondsFrom(DateFormatter(rssPattern, "en_GB"), "Mon, 04 Jun 2012 12:00:00 CEST"), june4th2012At10Utc);
}

TEST_F(DateFormatterTest, FeedDatesAreWrittenWithEnglishNames) {
    DateFormatter british(rssPattern, "en_GB");
    // Writing in GMT fixes both the hour and the zone text.
    british.setTimeZone(TimeZone::gmt());
    EXPECT_EQ(british.stringFromDate(Date(september4th2012At10Utc)), "Tue, 04 Sep 2012 10:00:00 GMT");
    // rfc822 already writes in GMT without a zone being set, as the expected text shows.
    EXPECT_EQ(DateFormatter::rfc822().stringFromDate(Date(june4th2012At10Utc)), "Mon, 04 Jun 2012 10:00:00 GMT");
    DateFormatter oslo = DateFormatter::rfc822();
    oslo.setTimeZone(*TimeZone::named("Europe/Oslo"));
    std::string written = oslo.stringFromDate(Date(september4th2012At10Utc));
    // Oslo is two hours ahead of UTC in September, so 10:00 UTC is written as 12:00. Only the
    // first 25 characters are compared, which leaves out the zone name, yet reading the full text
    // back must give the same instant.
    EXPECT_EQ(written.substr(0, 25), "Tue, 04 Sep 2012 12:00:00");
    EXPECT_EQ(secondsFrom(oslo, written), september4th2012At10Utc);
}

TEST_F(DateFormatterTest, DayAndMonthInTheReadersLanguage) {
    // The local day comes from the default zone, since these formatters have no zone of their own.
    TimeZone::setDefault("Europe/Oslo");
    Date date(september4th2012At10Utc);
    // Norwegian month names are lower case and English ones capitalised; nb and nb_NO write alike.
    EXPECT_EQ(DateFormatter("d. MMMM", "nb").stringFromDate(date), "4. september");
    EXPECT_EQ(DateFormatter("d. MMMM", "nb_NO").stringFromDate(date), "4. september");
    EXPECT_EQ(DateFormatter("d. MMMM", "en").stringFromDate(date), "4. September");
    // Local midnight decides the day: 23:30 UTC on the 4th is the 5th in Oslo.
    EXPECT_EQ(DateFormatter("d. MMMM", "nb").stringFromDate(Date(1346801400)), "5. september");
}

TEST_F(DateFormatterTest, ProductExpiryDates) {
    // No locale is given, so the result rests on the pattern and the digits alone.
    DateFormatter formatter("yyyy-MM-dd'T'HH:mm:ss.SSSZZZ");
    struct Case {
        const char* text;
        std::optional<double> seconds;
    };
    // ZZZ accepts +0200, +02:00 and Z. The fraction .250 adds 0.25 seconds, and a text without the
    // three fraction digits is refused.
    const Case cases[] = {
        {"2012-09-04T12:00:00.000+0200", september4th2012At10Utc},
        {"2012-09-04T12:00:00.000+02:00", september4th2012At10Utc},
        {"2012-09-04T10:00:00.000Z", september4th2012At10Utc},
        {"2012-09-04T10:00:00.250+0000", september4th2012At10Utc + 0.25},
        {"2012-09-04T12:00:00+0200", std::nullopt},
        {"2012-09-04", std::nullopt},
        {"never", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(secondsFrom(formatter, c.text), c.seconds);
    }
    formatter.setTimeZone(*TimeZone::named("UTC+2"));
    // UTC+2 is written back as +0200, without a colon.
    EXPECT_EQ(formatter.stringFromDate(Date(september4th2012At10Utc)), "2012-09-04T12:00:00.000+0200");
}

// Text from outside that cannot be a date is no date, and never reaches ICU:
// the first case ends the process with SIGFPE inside ICU when it does.
TEST_F(DateFormatterTest, TextThatCannotBeADateIsNoDate) {
    // Two hundred fraction digits, far more than SSS reads.
    const std::string longFraction = "2013-05-01T12:00:00.00" + std::string(200, '2') + "0+0200";
    struct Case {
        const char* pattern;
        std::string text;
        std::optional<double> seconds;
    };
    // Refused rows cover an over-long fraction, a long run of blanks, a control byte and a padded
    // year. The 17-digit row is the longest run this pattern writes, so it must still be read.
    const Case cases[] = {
        {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZ", longFraction, std::nullopt},
        {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZ", "2012-09-04T12:00:00.00000000000000000000000000000000000000+0200",
         std::nullopt},
        {rssPattern, longFraction, std::nullopt},
        {lastModifiedPattern, "Tue, 04 Sep 2012 10:00:00" + std::string(100, ' ') + "GMT", std::nullopt},
        {lastModifiedPattern, "Tue, 04 Sep 2012\x01 10:00:00 GMT", std::nullopt},
        {rssPattern, "Tue, 04 Sep 0000000000000000002012 10:00:00 GMT", std::nullopt},
        // The longest run of digits a date pattern writes is still read.
        {"yyyyMMddHHmmssSSS", "20120904100000250", september4th2012At10Utc + 0.25},
        // Blanks around a date are not part of it.
        {rssPattern, "\tTue, 04 Sep 2012 10:00:00 GMT\r\n", september4th2012At10Utc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.text.substr(0, 60));
        // Each row uses a fixed locale and GMT, so only the text decides the result.
        DateFormatter formatter(c.pattern, "en_US_POSIX");
        formatter.setTimeZone(TimeZone::gmt());
        EXPECT_EQ(secondsFrom(formatter, c.text), c.seconds);
    }
}

TEST_F(DateFormatterTest, ALiteralZDoesNotMakeTheTimeUTC) {
    ASSERT_TRUE(TimeZone::setDefault("UTC+2"));
    // The clock is fixed at 12:00 UTC, two hours behind the default zone.
    Clock::setNow(Date(1346760000));  // 12:00 UTC
    DateFormatter created("yyyy-MM-dd'T'HH:mm:ss'Z'");
    // The formatter writes local time, 14:00, and the quoted Z is written as a plain letter.
    EXPECT_EQ(created.stringFromDate(Clock::now()), "2012-09-04T14:00:00Z");
    // Reading 14:00Z gives back 12:00 UTC, so the Z is not taken as a zero offset.
    EXPECT_EQ(secondsFrom(created, "2012-09-04T14:00:00Z"), 1346760000);

    // A formatter without a zone of its own follows the device's.
    ASSERT_TRUE(TimeZone::setDefault("GMT"));
    EXPECT_EQ(created.stringFromDate(Clock::now()), "2012-09-04T12:00:00Z");
    created.setTimeZone(*TimeZone::named("Europe/Oslo"));
    ASSERT_TRUE(TimeZone::setDefault("UTC-5"));
    // Once the formatter has Oslo as its own zone, the default no longer matters: the result stays
    // 14:00, since Oslo is UTC+2 in September.
    EXPECT_EQ(created.stringFromDate(Clock::now()), "2012-09-04T14:00:00Z");
}

TEST_F(DateFormatterTest, ShortStyles) {
    Date date(1335873600);  // 2012-05-01 12:00 UTC
    // The underscore and hyphen spellings of the locale must behave alike.
    for (const char* locale : {"nb_NO", "nb-NO"}) {
        SCOPED_TRACE(locale);
        DateFormatter formatter;
        formatter.setLocale(locale);
        formatter.setTimeZone(TimeZone::gmt());
        formatter.setDateStyle(DateFormatter::Style::Short);
        formatter.setTimeStyle(DateFormatter::Style::Short);
        EXPECT_EQ(formatter.stringFromDate(date), "01.05.2012, 12:00");
        // The short text reads back to the same instant.
        EXPECT_EQ(formatter.dateFromString("01.05.2012, 12:00"), date);
        formatter.setTimeStyle(DateFormatter::Style::None);
        EXPECT_EQ(formatter.stringFromDate(date), "01.05.2012");
        // With the time style set to None, dateFormat reports the pattern that the date style
        // produced.
        EXPECT_EQ(formatter.dateFormat(), "dd.MM.y");
    }
    DateFormatter british;
    british.setLocale("en_GB");
    british.setTimeZone(TimeZone::gmt());
    british.setDateStyle(DateFormatter::Style::Short);
    british.setTimeStyle(DateFormatter::Style::Short);
    EXPECT_EQ(british.stringFromDate(date), "01/05/2012, 12:00");
    british.setDateFormat("HH:mm");  // a pattern replaces the styles
    EXPECT_EQ(british.dateStyle(), DateFormatter::Style::None);
    EXPECT_EQ(british.stringFromDate(date), "12:00");
}

TEST_F(DateFormatterTest, StrictAndLenientReading) {
    DateFormatter formatter("yyyy-MM-dd", "en_US_POSIX");
    formatter.setTimeZone(TimeZone::gmt());
    // A new formatter starts strict.
    EXPECT_FALSE(formatter.isLenient());
    EXPECT_FALSE(formatter.dateFromString("2012-02-30").has_value());
    EXPECT_EQ(secondsFrom(formatter, "2012-02-29"), 1330473600);
    // Lenient reading turns the refused 30 February into 1330560000, exactly 86400 seconds, one
    // day, after the 29th.
    formatter.setLenient(true);
    EXPECT_EQ(secondsFrom(formatter, "2012-02-30"), 1330560000);  // rolls over to March 1st
}

TEST_F(DateFormatterTest, ABadPatternReadsAndWritesNothing) {
    DateFormatter formatter("yyyy-jj", "en_GB");  // "j" is no pattern letter
    // Both directions fail quietly: writing gives an empty string and reading gives no date.
    EXPECT_EQ(formatter.stringFromDate(Date(0)), "");
    EXPECT_FALSE(formatter.dateFromString("1970-01").has_value());
}

TEST_F(DateFormatterTest, CopiesKeepTheirSettings) {
    DateFormatter original(rssPattern, "en_GB");
    original.setTimeZone(TimeZone::gmt());
    ASSERT_TRUE(original.dateFromString("Tue, 04 Sep 2012 10:00:00 GMT"));  // builds its caches
    // The copy is taken after the original has built its caches, so a cache shared between them
    // would show once the copy's pattern changes.
    DateFormatter copy = original;
    copy.setDateFormat("d. MMMM");
    EXPECT_EQ(original.stringFromDate(Date(september4th2012At10Utc)), "Tue, 04 Sep 2012 10:00:00 GMT");
    EXPECT_EQ(copy.stringFromDate(Date(september4th2012At10Utc)), "4. September");
}

TEST(DateFormatterPatternTest, InternetDatePatterns) {
    struct Case {
        const char* pattern;
        bool internet;
    };
    // Accepted patterns allow a short or long weekday, a one- or two-digit day, a zone of z or Z,
    // and leaving out the weekday or the seconds. A long month name, an ISO form, a trailing
    // literal and an empty pattern are all rejected.
    const Case cases[] = {
        {"EEE, dd MMM yyyy HH:mm:ss zzz", true},     {"EEE, dd LLL yyyy HH:mm:ss zzz", true},
        {"EEE, d MMM yyyy HH:mm:ss Z", true},        {"dd MMM yyyy HH:mm", true},
        {"EEEE, dd MMM yyyy HH:mm:ss zzz", true},    {"d. MMMM", false},
        {"yyyy-MM-dd'T'HH:mm:ss'Z'", false},         {"EEE, dd MMMM yyyy HH:mm:ss zzz", false},
        {"EEE, dd MMM yyyy HH:mm:ss zzz'x'", false}, {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(DateFormatter::isInternetDatePattern(c.pattern), c.internet);
    }
}
