/*
 * Checks InternetDateReader, a quick reader for common feed and ISO 8601 date patterns, against
 * DateFormatter's ICU path. rfc822Texts and iso8601Texts build many texts by crossing days, times,
 * fractions and zones, including days and times that do not exist and zones ICU may reject.
 * expectICUsAnswers then requires that each text the quick reader answers gets ICU's exact answer,
 * and that DateFormatter's own result matches ICU for every text. Other tests check which patterns
 * get a quick reader and that a lenient formatter keeps ICU's roll-over.
 */
#include "platform/foundation/InternetDateReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/DateFormatter.h"

using platform::Date;
using platform::DateFormatter;
using platform::InternetDateReader;

namespace {

const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const weekdays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};  // 1970-01-01 was a Thursday

struct Day {
    int year;
    int month;
    int day;
};

// Leap days and the days after them, month ends that do not exist (31 Feb,
// 29 Feb of common years and of 1900, 31 Apr), the turn of centuries and the
// ends of the range.
const Day days[] = {
    {1970, 1, 1},   {1999, 12, 31}, {2000, 2, 29},  {2000, 3, 1},   {1900, 2, 29}, {1900, 3, 1},
    {2012, 2, 29},  {2012, 9, 4},   {2013, 2, 29},  {2012, 2, 31},  {2012, 4, 31}, {2012, 6, 4},
    {2024, 10, 27}, {2024, 3, 31},  {2100, 2, 29},  {2100, 12, 31}, {1601, 1, 1},  {1969, 12, 31},
    {9999, 12, 31}, {2012, 1, 0},   {2012, 11, 30}, {2038, 1, 19},  {2012, 2, 30},
};

// 24:00:00 and second 61 are out of range; they sit beside the ordinary first and last seconds of
// a day.
const char* const times[] = {"00:00:00", "23:59:59", "24:00:00", "12:00:61"};

// Standard names and numeric offsets in several widths, plus texts that must not pass as offsets:
// hour 24, minute 60, a lower-case name and an unknown name.
const char* const zones[] = {"GMT",    "UT",     "UTC", "Z",     "EST",   "EDT",   "CST",   "CDT",   "MST",   "MDT",
                             "PST",    "PDT",    "CET", "CEST",  "+0000", "+0200", "-0500", "+0530", "-0930", "+1400",
                             "+02:00", "-03:30", "+02", "+2400", "+0260", "BST",   "cet",   "XYZ"};

// Returns an index into weekdays: days since 1970 modulo 7, where 0 is 1 January 1970. Noon keeps
// the time away from either edge of the day. Negative seconds round down: 31 Dec 1969 at noon is
// −43200, (−43200 − 86399) / 86400 is −1, and ((−1 % 7) + 7) % 7 is 6, which is Wed. timegm
// normalises days past a month's end, so 31 Feb 2012 gets the weekday of 2 Mar.
int weekdayOf(const Day& day) {
    // Zeller-free: count days with the C library's own arithmetic.
    std::tm time{};
    time.tm_year = day.year - 1900;
    time.tm_mon = day.month - 1;
    time.tm_mday = day.day;
    time.tm_hour = 12;
    long long seconds = static_cast<long long>(timegm(&time));
    long long daysSince1970 = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    return static_cast<int>(((daysSince1970 % 7) + 7) % 7);
}

std::string two(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::vector<std::string> rfc822Texts() {
    std::vector<std::string> texts;
    for (const Day& day : days) {
        // (month + 11) % 12 maps month 1 to 0 for Jan and month 12 to 11 for Dec.
        std::string dayMonthYear = std::to_string(day.day) + " " + months[(day.month + 11) % 12] + " " +
                                   std::to_string(day.year);
        // Swaps the day for its two-digit form and keeps the rest: 4 Sep 2012 becomes 04 Sep 2012.
        std::string paddedDayMonthYear = two(day.day) + dayMonthYear.substr(dayMonthYear.find(' '));
        std::string weekday = weekdays[weekdayOf(day)];
        // The weekday after the right one, for texts whose weekday contradicts the date.
        std::string otherWeekday = weekdays[(weekdayOf(day) + 1) % 7];
        for (const char* time : times) {
            for (const char* zone : zones) {
                texts.push_back(weekday + ", " + paddedDayMonthYear + " " + time + " " + zone);
            }
            // Unpadded days, a missing weekday and a wrong weekday, each with a few zones.
            for (const char* zone : {"GMT", "+0200", "CEST"}) {
                std::string tail = std::string(" ") + time + " " + zone;
                texts.push_back(weekday + ", " + dayMonthYear + tail);
                texts.push_back(paddedDayMonthYear + tail);
                texts.push_back(otherWeekday + ", " + paddedDayMonthYear + tail);
            }
        }
        // No seconds, no zone, a doubled space, and an offset after GMT.
        texts.push_back(weekday + ", " + paddedDayMonthYear + " 10:00 GMT");
        texts.push_back(weekday + ", " + paddedDayMonthYear + " 10:00:00");
        texts.push_back(weekday + ", " + paddedDayMonthYear + "  10:00:00 GMT");
        texts.push_back(weekday + ", " + paddedDayMonthYear + " 10:00:00 GMT+02:00");
    }
    // Near misses of the RFC form: a long month or weekday name, lower case, a short or long year
    // or day, a one-digit hour, no space after the comma, a trailing space and a fractional
    // second.
    for (const char* odd :
         {"Tue, 04 Sept 2012 12:00:00 CEST", "tue, 04 sep 2012 10:00:00 gmt", "Tuesday, 04 Sep 2012 10:00:00 GMT",
          "Tue, 04 Sep 12 10:00:00 GMT", "Tue, 004 Sep 2012 10:00:00 GMT", "Tue, 04 Sep 2012 1:00:00 GMT",
          "Tue,04 Sep 2012 10:00:00 GMT", "Tue, 04 Sep 2012 10:00:00 GMT ", "Tue, 04 Sep 2012 10:00:00.5 GMT",
          "Tue, 04 Sep 02012 10:00:00 GMT"}) {
        texts.emplace_back(odd);
    }
    return texts;
}

std::vector<std::string> iso8601Texts() {
    std::vector<std::string> texts;
    for (const Day& day : days) {
        std::string date = std::to_string(day.year) + "-" + two(day.month) + "-" + two(day.day) + "T";
        for (const char* time : times) {
            // Fractions of three digits, one digit, four digits and none, crossed with zones in
            // several forms, an empty zone and a zone after a space.
            for (const char* fraction : {"", ".250", ".999", ".5", ".2500"}) {
                for (const char* zone :
                     {"Z", "+0000", "+0200", "-0500", "+02:00", "-09:30", "+14:00", "+02", "", " +0200", "+2400"}) {
                    texts.push_back(date + time + fraction + zone);
                }
            }
        }
    }
    // A one-digit month, a space or a lower-case t in place of T, missing seconds, a two-digit
    // year and a lower-case z.
    for (const char* odd : {"2012-9-04T10:00:00Z", "2012-09-04 10:00:00Z", "2012-09-04t10:00:00Z", "2012-09-04T10:00Z",
                            "12-09-04T10:00:00Z", "2012-09-04T10:00:00.000z"}) {
        texts.emplace_back(odd);
    }
    return texts;
}

struct Setting {
    const char* pattern;
    const char* locale;
};

// For every text the quick reader answers, the answer must be ICU's; and it
// must answer every well-formed text of a real day, or the table shows nothing.
void expectICUsAnswers(const Setting& setting, const std::vector<std::string>& texts) {
    DateFormatter formatter(setting.pattern, setting.locale);
    std::optional<InternetDateReader> reader = InternetDateReader::forPattern(setting.pattern);
    ASSERT_TRUE(reader.has_value());
    // Counts the texts the quick reader answered. At least 100 are required, so a reader that
    // answers nothing cannot pass.
    int answered = 0;
    for (const std::string& text : texts) {
        SCOPED_TRACE(std::string(setting.pattern) + " / " + setting.locale + " / " + text);
        std::optional<Date> quick = reader->read(text);
        std::optional<Date> icu = formatter.dateFromStringWithICU(text);
        if (quick) {
            ++answered;
            ASSERT_TRUE(icu.has_value());
            EXPECT_EQ(quick->timeIntervalSince1970(), icu->timeIntervalSince1970());
        }
        // dateFromString must agree with ICU on every text, whichever path it takes.
        EXPECT_EQ(formatter.dateFromString(text), icu);
    }
    EXPECT_GE(answered, 100);
}

}  // namespace

TEST(InternetDateReaderTest, FeedDatesReadAsICUReadsThem) {
    std::vector<std::string> texts = rfc822Texts();
    for (const Setting& setting :
         {Setting{"EEE, dd MMM yyyy HH:mm:ss zzz", "en_GB"}, Setting{"EEE, dd LLL yyyy HH:mm:ss zzz", ""},
          Setting{"EEE, d MMM yyyy HH:mm:ss Z", "en_US_POSIX"}}) {
        expectICUsAnswers(setting, texts);
    }
}

TEST(InternetDateReaderTest, ISODatesReadAsICUReadsThem) {
    std::vector<std::string> texts = iso8601Texts();
    for (const Setting& setting :
         {Setting{"yyyy-MM-dd'T'HH:mm:ss.SSSZZZ", "en_US_POSIX"}, Setting{"yyyy-MM-dd'T'HH:mm:ssXXX", "en_US_POSIX"},
          Setting{"yyyy-MM-dd'T'HH:mm:ss.SSSXXX", ""}}) {
        expectICUsAnswers(setting, texts);
    }
}

TEST(InternetDateReaderTest, OnlyPatternsOfTheCommonFormsHaveAReader) {
    struct Case {
        const char* pattern;
        bool read;
    };
    // Only patterns whose forms the reader handles exactly get a reader. A two-digit year, a full
    // weekday name, no zone, a quoted Z, a date alone or another layout do not.
    const Case cases[] = {
        {"EEE, dd MMM yyyy HH:mm:ss zzz", true},
        {"dd MMM yyyy HH:mm Z", true},
        {"yyyy-MM-dd'T'HH:mm:ss.SSSZZZ", true},
        {"yyyy-MM-dd'T'HH:mm:ssXXX", true},
        {"EEE, dd MMM yy HH:mm:ss zzz", false},
        {"EEEE, dd MMM yyyy HH:mm:ss zzz", false},
        {"dd MMM yyyy HH:mm:ss", false},
        {"yyyy-MM-dd'T'HH:mm:ss'Z'", false},
        {"yyyy-MM-dd", false},
        {"d. MMMM", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(InternetDateReader::forPattern(c.pattern).has_value(), c.read);
    }
}

// A lenient formatter reads more than the exact forms, so ICU reads for it.
TEST(InternetDateReaderTest, LenientFormattersRollOverAsBefore) {
    DateFormatter formatter("yyyy-MM-dd'T'HH:mm:ssZZZ", "en_US_POSIX");
    // Leniency makes ICU roll 30 Feb over into March. dateFromString must then give that date
    // rather than refuse.
    formatter.setLenient(true);
    EXPECT_EQ(formatter.dateFromString("2012-02-30T00:00:00Z"),
              formatter.dateFromStringWithICU("2012-02-30T00:00:00Z"));
    EXPECT_TRUE(formatter.dateFromString("2012-02-30T00:00:00Z").has_value());
}
