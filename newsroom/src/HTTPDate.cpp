/*
 * Converts between Date and two text forms. format writes the header date in UTC through gmtime_r;
 * parseISO8601 reads only "YYYY-MM-DDTHH:MM:SSZ" and converts it with timegm, so the local time
 * zone never enters.
 */
#include "newsroom/src/HTTPDate.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace newsroom {

std::string HTTPDate::format(platform::Date date) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // floor drops fractions and rounds earlier instants down, so -0.5 becomes -1.
    auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[parts.tm_wday], parts.tm_mday,
                  months[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

std::optional<platform::Date> HTTPDate::parseISO8601(const std::string& text) {
    std::tm parts{};
    int consumed = 0;
    // %n stores the characters read and is not counted in matched; "2012-09-04T10:00:00Z" reads 20
    // characters, and any trailing text makes consumed differ from the length.
    int matched = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                              &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed);
    // The day is checked only against 31, not against the month's length; a seconds value of 60 is
    // let through.
    if (matched != 6 || consumed != static_cast<int>(text.size()) || parts.tm_mon < 1 || parts.tm_mon > 12 ||
        parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 60) {
        return std::nullopt;
    }
    // std::tm counts years from 1900 and months from 0.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return platform::Date(static_cast<double>(timegm(&parts)));
}

}  // namespace newsroom
