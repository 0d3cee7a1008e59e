#include "platform/foundation/InternetDateReader.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

constexpr std::array<std::string_view, 12> monthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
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
class Scanner {
public:
    explicit Scanner(std::string_view text) : _rest(text) {}

    bool atEnd() const { return _rest.empty(); }
    std::string_view rest() const { return _rest; }

    bool literal(std::string_view expected) {
        if (_rest.substr(0, expected.size()) != expected) {
            return false;
        }
        _rest.remove_prefix(expected.size());
        return true;
    }

    // Exactly `width` ASCII digits.
    bool digits(std::size_t width, int& value) {
        if (_rest.size() < width) {
            return false;
        }
        int read = 0;
        for (std::size_t index = 0; index < width; ++index) {
            char c = _rest[index];
            if (c < '0' || c > '9') {
                return false;
            }
            read = read * 10 + (c - '0');
        }
        _rest.remove_prefix(width);
        value = read;
        return true;
    }

    // One or two digits.
    bool shortNumber(int& value) {
        if (digits(2, value)) {
            return true;
        }
        return digits(1, value);
    }

    // One of the names; its index.
    template <std::size_t count>
    bool name(const std::array<std::string_view, count>& names, int& index) {
        for (std::size_t at = 0; at < count; ++at) {
            if (literal(names[at])) {
                index = static_cast<int>(at);
                return true;
            }
        }
        return false;
    }

private:
    std::string_view _rest;
};

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the day in the Gregorian calendar.
std::int64_t daysSince1970(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct Fields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int zoneMinutes = 0;

    bool valid() const {
        return year >= 1970 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
               day <= daysInMonth(year, month) && hour <= 23 && minute <= 59 && second <= 59 &&
               zoneMinutes > -24 * 60 && zoneMinutes < 24 * 60;
    }

    // The same double ICU makes: whole milliseconds, then divided.
    Date date() const {
        std::int64_t seconds = daysSince1970(year, month, day) * 86400 + hour * 3600 + minute * 60 + second -
                               static_cast<std::int64_t>(zoneMinutes) * 60;
        return Date(static_cast<double>(seconds * 1000 + millisecond) / 1000.0);
    }
};

// "+0200" or, with `colon`, "+02:00"; the scanner moves only past a whole zone.
bool numericZone(Scanner& scanner, bool colon, int& minutes) {
    Scanner zone = scanner;
    int sign = 0;
    if (zone.literal("+")) {
        sign = 1;
    } else if (zone.literal("-")) {
        sign = -1;
    } else {
        return false;
    }
    int hours = 0;
    int extra = 0;
    if (!zone.digits(2, hours) || (colon && !zone.literal(":")) || !zone.digits(2, extra) || extra > 59) {
        return false;
    }
    minutes = sign * (hours * 60 + extra);
    scanner = zone;
    return true;
}

bool namedZone(Scanner& scanner, int& minutes) {
    for (const ZoneName& zone : zoneNames) {
        if (scanner.rest() == zone.name) {
            scanner.literal(zone.name);
            minutes = zone.minutes;
            return true;
        }
    }
    return false;
}

// Takes `token` at the front of `rest` when it is there.
bool take(std::string_view& rest, std::string_view token) {
    if (rest.substr(0, token.size()) != token) {
        return false;
    }
    rest.remove_prefix(token.size());
    return true;
}

bool takeAny(std::string_view& rest, std::initializer_list<std::string_view> tokens) {
    for (std::string_view token : tokens) {  // longest first where one starts the other
        if (take(rest, token)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<InternetDateReader> InternetDateReader::forPattern(std::string_view pattern) {
    InternetDateReader reader;
    std::string_view rest = pattern;
    if (take(rest, "yyyy-MM-dd'T'HH:mm:ss")) {
        reader._form = Form::ISO8601;
        reader._fraction = take(rest, ".SSS");
        // Every zone field reads "+0200", "+02:00" and "Z" alike.
        if (!takeAny(rest, {"ZZZZZ", "XXX", "ZZZ", "ZZ", "Z"})) {
            return std::nullopt;  // a zone from the formatter's settings
        }
        return rest.empty() ? std::optional(reader) : std::nullopt;
    }
    reader._form = Form::RFC822;
    reader._weekday = take(rest, "EEE, ");
    if (takeAny(rest, {"dd ", "d "}) && takeAny(rest, {"MMM ", "LLL "}) && take(rest, "yyyy ") && take(rest, "HH:mm")) {
        reader._seconds = take(rest, ":ss");
        if (take(rest, " ") && takeAny(rest, {"zzz", "zz", "z", "ZZZ", "ZZ", "Z"}) && rest.empty()) {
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
    if (_weekday && scanner.name(weekdayNames, weekday) && !scanner.literal(", ")) {
        return std::nullopt;
    }
    int month = 0;
    if (!scanner.shortNumber(fields.day) || !scanner.literal(" ") || !scanner.name(monthNames, month) ||
        !scanner.literal(" ") || !scanner.digits(4, fields.year) || !scanner.literal(" ") ||
        !scanner.digits(2, fields.hour) || !scanner.literal(":") || !scanner.digits(2, fields.minute)) {
        return std::nullopt;
    }
    if (_seconds && (!scanner.literal(":") || !scanner.digits(2, fields.second))) {
        return std::nullopt;
    }
    if (!scanner.literal(" ")) {
        return std::nullopt;
    }
    if (!namedZone(scanner, fields.zoneMinutes) && !numericZone(scanner, false, fields.zoneMinutes) &&
        !numericZone(scanner, true, fields.zoneMinutes)) {
        return std::nullopt;
    }
    fields.month = month + 1;
    if (!scanner.atEnd() || !fields.valid()) {
        return std::nullopt;
    }
    return fields.date();
}

std::optional<Date> InternetDateReader::readISO8601(std::string_view text) const {
    Scanner scanner(text);
    Fields fields;
    if (!scanner.digits(4, fields.year) || !scanner.literal("-") || !scanner.digits(2, fields.month) ||
        !scanner.literal("-") || !scanner.digits(2, fields.day) || !scanner.literal("T") ||
        !scanner.digits(2, fields.hour) || !scanner.literal(":") || !scanner.digits(2, fields.minute) ||
        !scanner.literal(":") || !scanner.digits(2, fields.second)) {
        return std::nullopt;
    }
    if (_fraction && (!scanner.literal(".") || !scanner.digits(3, fields.millisecond))) {
        return std::nullopt;
    }
    if (!scanner.literal("Z") && !numericZone(scanner, false, fields.zoneMinutes) &&
        !numericZone(scanner, true, fields.zoneMinutes)) {
        return std::nullopt;
    }
    if (!scanner.atEnd() || !fields.valid()) {
        return std::nullopt;
    }
    return fields.date();
}

}  // namespace platform
