/*
 * Parses RFC 822 and ISO 8601 date text without ICU. forPattern inspects a formatter pattern once
 * and records its form and its optional parts (weekday, seconds, fraction). read then sends the
 * text to readRFC822 or readISO8601. Each walks the text with a Scanner and fills a Fields record.
 * It gives a Date only when the whole text was consumed and Fields::valid accepts the values; any
 * mismatch gives none, so the caller can fall back.
 */
#include "platform/foundation/InternetDateReader.h"

#include "platform/foundation/TokenReader.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

// The matched index plus one is the month number, so the order must stay January to December.
constexpr std::array<std::string_view, 12> monthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Only whether a weekday is present matters; its index is read and then ignored, and it is never
// checked against the date.
constexpr std::array<std::string_view, 7> weekdayNames{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

struct ZoneName {
    std::string_view name;
    int minutes;
};

// Only abbreviations every reader of the formatter takes with this one meaning.
constexpr ZoneName zoneNames[] = {
    {"GMT", 0},    {"UT", 0},     {"UTC", 0},    {"Z", 0},      {"EST", -300}, {"EDT", -240}, {"CST", -360},
    {"CDT", -300}, {"MST", -420}, {"MDT", -360}, {"PST", -480}, {"PDT", -420}, {"CET", 60},   {"CEST", 120},
};

// A cursor over the text that takes fixed-width fields and literals.
class Scanner : public TokenReader {
public:
    using TokenReader::TokenReader;

    // Exactly `width` ASCII digits.
    bool digits(std::size_t width, int& value) {
        // The width is checked and all digits are read before anything is skipped, so a failed
        // read leaves the cursor where it was: "0x" with width 2 consumes nothing.
        if (rest().size() < width) {
            return false;
        }
        int read = 0;
        for (std::size_t index = 0; index < width; ++index) {
            char c = rest()[index];
            if (c < '0' || c > '9') {
                return false;
            }
            read = read * 10 + (c - '0');
        }
        skip(width);
        value = read;
        return true;
    }

    // One or two digits.
    bool shortNumber(int& value) {
        // Two digits are tried first, so "04 Sep" reads 4. In "4 Sep" the two-digit read fails at
        // the space and the one-digit read succeeds.
        if (digits(2, value)) {
            return true;
        }
        return digits(1, value);
    }

    // One of the names; its index.
    template <std::size_t count>
    bool name(const std::array<std::string_view, count>& names, int& index) {
        // The first name that take accepts wins. The names here are distinct three-letter words,
        // so their order does not change the result.
        for (std::size_t at = 0; at < count; ++at) {
            if (take(names[at])) {
                index = static_cast<int>(at);
                return true;
            }
        }
        return false;
    }
};

// Gregorian rule: 2012 and 2000 are leap years, 1900 is not.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12. valid() checks this before calling here, and && short-circuits, so
// the array index stays in range.
int daysInMonth(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the day in the Gregorian calendar.
std::int64_t daysSince1970(int year, int month, int day) {
    // Shifts the year to start in March, so February's leap day falls at the end of the year. For
    // 1970-01-01 the year becomes 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080;
    // 4·146097 + 135080 − 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    // Floor division for negative years, so that each era is a full 400 years.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Parts the pattern lacks stay zero: seconds, milliseconds, and the zone offset for "Z".
struct Fields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int zoneMinutes = 0;

    // Fields are filled only by digit reads, so none can be negative. The offset must lie strictly
    // within a day; "+2400" gives 1440 and is refused.
    bool valid() const {
        return year >= 1970 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
               day <= daysInMonth(year, month) && hour <= 23 && minute <= 59 && second <= 59 &&
               zoneMinutes > -24 * 60 && zoneMinutes < 24 * 60;
    }

    // The same double ICU makes: whole milliseconds, then divided.
    Date date() const {
        // Converts to UTC by subtracting the offset. For "2012-09-04T12:00:00+0200" the offset is
        // 120, so 7200 seconds are taken off and the result is 10:00 UTC.
        std::int64_t seconds = daysSince1970(year, month, day) * 86400 + hour * 3600 + minute * 60 + second -
                               static_cast<std::int64_t>(zoneMinutes) * 60;
        return Date(static_cast<double>(seconds * 1000 + millisecond) / 1000.0);
    }
};

// "+0200" or, with `colon`, "+02:00"; the scanner moves only past a whole zone.
bool numericZone(Scanner& scanner, bool colon, int& minutes) {
    // Works on a copy, and the caller's scanner takes the copy only after a whole zone has
    // matched.
    Scanner zone = scanner;
    int sign = 0;
    if (zone.take("+")) {
        sign = 1;
    } else if (zone.take("-")) {
        sign = -1;
    } else {
        return false;
    }
    int hours = 0;
    int extra = 0;
    // Minutes above 59 are refused here. Hours are limited only by valid(), through the total
    // offset.
    if (!zone.digits(2, hours) || (colon && !zone.take(":")) || !zone.digits(2, extra) || extra > 59) {
        return false;
    }
    minutes = sign * (hours * 60 + extra);
    scanner = zone;
    return true;
}

// The zone must be the entire rest of the text, so a name followed by anything else does not
// match.
bool namedZone(Scanner& scanner, int& minutes) {
    for (const ZoneName& zone : zoneNames) {
        if (scanner.rest() == zone.name) {
            scanner.take(zone.name);
            minutes = zone.minutes;
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<InternetDateReader> InternetDateReader::forPattern(std::string_view pattern) {
    InternetDateReader reader;
    TokenReader fields(pattern);
    // Any pattern that does not begin with this ISO prefix is tried as RFC 822 below.
    if (fields.take("yyyy-MM-dd'T'HH:mm:ss")) {
        reader._form = Form::ISO8601;
        reader._fraction = fields.take(".SSS");
        // Every zone field reads "+0200", "+02:00" and "Z" alike.
        if (!fields.takeAny({"ZZZZZ", "XXX", "ZZZ", "ZZ", "Z"})) {
            return std::nullopt;  // a zone from the formatter's settings
        }
        return fields.atEnd() ? std::optional(reader) : std::nullopt;
    }
    // _weekday is set only when the pattern begins "EEE, ".
    reader._form = Form::RFC822;
    reader._weekday = fields.take("EEE, ");
    if (fields.takeAny({"dd ", "d "}) && fields.takeAny({"MMM ", "LLL "}) && fields.take("yyyy ") &&
        fields.take("HH:mm")) {
        reader._seconds = fields.take(":ss");
        // The zone must end the pattern. The text may still carry either a named or a numeric
        // zone, because readRFC822 accepts both.
        if (fields.take(" ") && fields.takeAny({"zzz", "zz", "z", "ZZZ", "ZZ", "Z"}) && fields.atEnd()) {
            return reader;
        }
    }
    return std::nullopt;
}

std::optional<Date> InternetDateReader::read(std::string_view text) const {
    return _form == Form::RFC822 ? readRFC822(text) : readISO8601(text);
}

std::optional<Date> InternetDateReader::readRFC822(std::string_view text) const {
    Scanner scanner(text);
    Fields fields;
    int weekday = 0;
    // The weekday is optional even when the pattern has one. If no name matches, parsing goes on
    // at the day. If a name matches, ", " must follow it.
    if (_weekday && scanner.name(weekdayNames, weekday) && !scanner.take(", ")) {
        return std::nullopt;
    }
    int month = 0;
    // The day takes one or two digits and the year exactly four.
    if (!scanner.shortNumber(fields.day) || !scanner.take(" ") || !scanner.name(monthNames, month) ||
        !scanner.take(" ") || !scanner.digits(4, fields.year) || !scanner.take(" ") ||
        !scanner.digits(2, fields.hour) || !scanner.take(":") || !scanner.digits(2, fields.minute)) {
        return std::nullopt;
    }
    // Without ":ss" in the pattern, text that has seconds fails at the space check below.
    if (_seconds && (!scanner.take(":") || !scanner.digits(2, fields.second))) {
        return std::nullopt;
    }
    if (!scanner.take(" ")) {
        return std::nullopt;
    }
    // Tries a named zone, then "+0200", then "+02:00".
    if (!namedZone(scanner, fields.zoneMinutes) && !numericZone(scanner, false, fields.zoneMinutes) &&
        !numericZone(scanner, true, fields.zoneMinutes)) {
        return std::nullopt;
    }
    fields.month = month + 1;
    // Catches text left after the zone and out-of-range values, such as 31 Sep or 29 Feb in a year
    // that is not a leap year.
    if (!scanner.atEnd() || !fields.valid()) {
        return std::nullopt;
    }
    return fields.date();
}

std::optional<Date> InternetDateReader::readISO8601(std::string_view text) const {
    Scanner scanner(text);
    Fields fields;
    if (!scanner.digits(4, fields.year) || !scanner.take("-") || !scanner.digits(2, fields.month) ||
        !scanner.take("-") || !scanner.digits(2, fields.day) || !scanner.take("T") || !scanner.digits(2, fields.hour) ||
        !scanner.take(":") || !scanner.digits(2, fields.minute) || !scanner.take(":") ||
        !scanner.digits(2, fields.second)) {
        return std::nullopt;
    }
    // With ".SSS" in the pattern, exactly three fraction digits are required. Without it, a
    // fraction in the text fails at the zone.
    if (_fraction && (!scanner.take(".") || !scanner.digits(3, fields.millisecond))) {
        return std::nullopt;
    }
    // With "Z", zoneMinutes stays 0.
    if (!scanner.take("Z") && !numericZone(scanner, false, fields.zoneMinutes) &&
        !numericZone(scanner, true, fields.zoneMinutes)) {
        return std::nullopt;
    }
    if (!scanner.atEnd() || !fields.valid()) {
        return std::nullopt;
    }
    return fields.date();
}

}  // namespace platform
