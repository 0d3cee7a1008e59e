#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/foundation/InternetDateReader.h"
#include "platform/foundation/TimeZone.h"

namespace platform {

// Reads and writes dates as text, with a pattern ("d. MMMM") or with the
// locale's short/medium/long/full date and time styles, in a locale and a
// time zone. Without a time zone of its own it follows the device's time
// zone; without a locale it uses the process's locale. Parsing is strict by
// default: the whole text must match and impossible dates are refused.
//
// Internet dates: a pattern in the form of RFC 822 dates
// ("EEE, dd MMM yyyy HH:mm:ss zzz", "EEE, dd LLL yyyy HH:mm:ss zzz" and the
// like) reads and writes English day and month names as feeds and servers
// write them, whatever locale is named. Some locales' own abbreviations differ
// (British English abbreviates September "Sept"), so those patterns use the
// POSIX English names; zone names are tried in the named locale as well, and
// days may be written with one digit and without a weekday.
//
// A formatter is used by one thread at a time.
class DateFormatter {
public:
    enum class Style { None, Short, Medium, Long, Full };

    DateFormatter();
    explicit DateFormatter(std::string pattern, std::string localeIdentifier = {});
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;
    ~DateFormatter();

    // "EEE, dd MMM yyyy HH:mm:ss zzz" in POSIX English and GMT, as in HTTP headers.
    static DateFormatter rfc822();

    // Setting a pattern clears the styles; setting a style clears the pattern.
    void setDateFormat(std::string pattern);
    std::string dateFormat() const;  // the pattern in use, the styles' own when styles are set
    void setDateStyle(Style style);
    Style dateStyle() const { return _dateStyle; }
    void setTimeStyle(Style style);
    Style timeStyle() const { return _timeStyle; }

    // "en_GB", "nb_NO", "nb-NO", "en_US_POSIX"; empty for the process's locale.
    void setLocale(std::string identifier);
    const std::string& locale() const { return _locale; }

    void setTimeZone(TimeZone zone);
    TimeZone timeZone() const;  // its own, else the device's now

    void setLenient(bool lenient);
    bool isLenient() const { return _lenient; }

    // None for text that cannot be a date: empty, longer than
    // maximumDateTextLength, with control characters or with a run of more
    // than maximumDigitRun digits. Such text never reaches ICU. The common
    // internet date forms are read without ICU (InternetDateReader), with the
    // same result.
    std::optional<Date> dateFromString(std::string_view text) const;
    // The same with ICU's readers alone, for comparisons.
    std::optional<Date> dateFromStringWithICU(std::string_view text) const;
    static constexpr std::size_t maximumDateTextLength = 80;
    static constexpr std::size_t maximumDigitRun = 18;
    std::string stringFromDate(Date date) const;

    static std::string currentLocaleIdentifier();
    static bool isInternetDatePattern(std::string_view pattern);

    struct Formatters;

private:
    Formatters& formatters() const;
    void forgetFormatters();
    void chooseCommonFormReader();
    std::optional<Date> readWithICU(std::string_view candidate) const;

    std::string _pattern;
    Style _dateStyle = Style::None;
    Style _timeStyle = Style::None;
    std::string _locale;
    std::optional<TimeZone> _timeZone;
    bool _lenient = false;
    std::optional<InternetDateReader> _commonForms;   // for strict internet date patterns
    mutable std::unique_ptr<Formatters> _formatters;  // built on first use
};

}  // namespace platform
