#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/Date.h"

namespace platform {

// Reads the forms of dates that feeds and servers write most without ICU,
// whose general parser loads every time zone's display names before it reads
// its first zone abbreviation:
//
//   RFC 822 patterns ("EEE, dd MMM yyyy HH:mm:ss zzz" and kin) read
//     "Tue, 04 Sep 2012 10:00:00 GMT", "4 Sep 2012 12:00:00 +0200", "... +02:00"
//     with the zones GMT, UT, UTC, Z, EST/EDT, CST/CDT, MST/MDT, PST/PDT, CET/CEST;
//   ISO 8601 patterns ("yyyy-MM-dd'T'HH:mm:ss.SSSZZZ", with or without the
//     fraction, with a "Z", "ZZZ" or "XXX" zone) read "2012-09-04T12:00:00.250+0200",
//     "...+02:00" and "...Z".
//
// It answers only for text in exactly such a form that names a real day
// between the years 1970 and 9999, and then with the date ICU's reader gives;
// for everything else it answers nothing and the caller asks ICU. (Before
// 1970 ICU reads a zone abbreviation as the local time of its place then.)
class InternetDateReader {
public:
    // A reader for the pattern, none when the pattern is not one of those above.
    static std::optional<InternetDateReader> forPattern(std::string_view pattern);

    std::optional<Date> read(std::string_view text) const;

private:
    enum class Form { RFC822, ISO8601 };

    std::optional<Date> readRFC822(std::string_view text) const;
    std::optional<Date> readISO8601(std::string_view text) const;

    Form _form = Form::RFC822;
    bool _weekday = false;  // a three-letter weekday may start the text
    bool _seconds = true;
    bool _fraction = false;  // ".SSS"
};

}  // namespace platform
