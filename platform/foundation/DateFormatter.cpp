/*
 * Reads and writes dates for a pattern or a pair of locale styles, using ICU. The settings live in
 * the DateFormatter; the ICU objects are built on first use by formatters, cached, and dropped by
 * every setter, while a change of the device's zone only retunes them. Reading trims the text,
 * refuses anything without the shape of a date, tries the fast InternetDateReader for strict
 * patterns, then ICU's readers, and for internet patterns finally the numeric-zone readers on text
 * that InternetDateText has normalised. Internet patterns always write in POSIX English, whatever
 * the locale.
 */
#include "platform/foundation/DateFormatter.h"

#include "platform/foundation/InternetDateText.h"
#include "platform/foundation/TokenReader.h"

#include <vector>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>

namespace platform {

namespace {

constexpr const char* posixEnglish = "en_US_POSIX";

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::Locale icuLocale(const std::string& identifier) {
    // An empty identifier means ICU's default locale; one with a hyphen is tried first as a BCP 47
    // tag like "nb-NO", and anything else, or a tag ICU rejects, is read as an ICU name like
    // "nb_NO".
    if (identifier.empty()) {
        return icu::Locale::getDefault();
    }
    if (identifier.find('-') != std::string::npos) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale locale = icu::Locale::forLanguageTag(identifier, status);
        if (U_SUCCESS(status) && !locale.isBogus()) {
            return locale;
        }
    }
    return icu::Locale::createFromName(identifier.c_str());
}

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
    switch (style) {
        case DateFormatter::Style::Short:
            return icu::DateFormat::kShort;
        case DateFormatter::Style::Medium:
            return icu::DateFormat::kMedium;
        case DateFormatter::Style::Long:
            return icu::DateFormat::kLong;
        case DateFormatter::Style::Full:
            return icu::DateFormat::kFull;
        case DateFormatter::Style::None:
            break;
    }
    // None maps to kNone, which leaves that part out of the styled format.
    return icu::DateFormat::kNone;
}

std::unique_ptr<icu::DateFormat> patternFormat(const std::string& pattern, const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), locale, status);
    // An invalid pattern gives no formatter rather than a half-made one; a missing writer makes
    // stringFromDate return empty text, and missing readers are simply not added.
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return format;
}

std::string_view withoutWeekday(std::string_view pattern) {
    TokenReader fields(pattern);
    // Only a leading "EEEE, " or "EEE, " is removed; otherwise the pattern comes back whole.
    return fields.takeAny({"EEEE, ", "EEE, "}) ? fields.rest() : pattern;
}

// The reading forms of an internet date pattern: days of one or two digits,
// with and without the weekday.
std::vector<std::string> internetReadingPatterns(const std::string& pattern) {
    std::string oneDigitDays = pattern;
    // Removing one letter of the first "dd" lets days be read as in "1 Mar": "EEE, dd MMM yyyy
    // HH:mm:ss zzz" gives "EEE, d MMM yyyy HH:mm:ss zzz" and, without the weekday, "d MMM yyyy
    // HH:mm:ss zzz".
    if (std::size_t at = oneDigitDays.find("dd"); at != std::string::npos) {
        oneDigitDays.erase(at, 1);
    }
    std::vector<std::string> patterns{oneDigitDays};
    std::string_view bare = withoutWeekday(oneDigitDays);
    if (bare.size() != oneDigitDays.size()) {
        patterns.emplace_back(bare);
    }
    return patterns;
}

// The pattern with its zone field read as a numeric zone ("+0200"), which is
// what InternetDateText rewrites every zone into; empty without a zone field.
std::string withNumericZone(const std::string& pattern) {
    std::size_t space = pattern.rfind(' ');
    // The zone letter must follow the last space directly: "d MMM yyyy HH:mm:ss zzz" becomes "d
    // MMM yyyy HH:mm:ss Z", while "d MMM yyyy HH:mm" has no zone field and gives empty.
    if (space == std::string::npos || pattern.find_first_of("zZxX", space) != space + 1) {
        return {};
    }
    return pattern.substr(0, space) + " Z";
}

// Dates come from feeds, documents and headers written by others. ICU's
// parsers are not made for hostile text: a fraction of a second of some
// hundred digits overflows its scaling and ends the process with a division
// by zero. No date in any form is longer than this or holds a longer run of
// digits ("yyyyMMddHHmmssSSS" has 17), so such text is refused before ICU
// sees it, as is text with control characters.
bool hasTheShapeOfADate(std::string_view text) {
    if (text.size() > DateFormatter::maximumDateTextLength) {
        return false;
    }
    std::size_t digitRun = 0;
    for (char character : text) {
        auto byte = static_cast<unsigned char>(character);
        // Tabs and line breaks count as control characters here; only those at the ends were
        // trimmed away before this check.
        if (byte < 0x20 || byte == 0x7f) {
            return false;
        }
        // The run counts consecutive digits and restarts at any other byte, so "2011-03-01" has
        // runs of 4, 2 and 2.
        digitRun = (byte >= '0' && byte <= '9') ? digitRun + 1 : 0;
        if (digitRun > DateFormatter::maximumDigitRun) {
            return false;
        }
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    // Only space, tab, LF and CR are trimmed, so other whitespace reaches the shape check and the
    // readers.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

// The ICU formatters for the current settings: one that writes (and reads),
// and for internet date patterns the further forms that are tried in turn.
struct DateFormatter::Formatters {
    std::string zoneName;
    std::unique_ptr<icu::DateFormat> writer;
    std::vector<std::unique_ptr<icu::DateFormat>> readers;
    // For internet dates whose month or zone the readers do not know in this
    // combination ("Sep" with "CEST"): they read the normalised text.
    std::vector<std::unique_ptr<icu::DateFormat>> numericZoneReaders;

    void adoptZone(const TimeZone& zone) {
        // The name is recorded so formatters can tell when the device's zone has moved on; each
        // formatter copies the one ICU zone, which is freed when this call ends.
        zoneName = zone.name();
        std::unique_ptr<icu::TimeZone> icuZone(icu::TimeZone::createTimeZone(unicode(zoneName)));
        if (writer) {
            writer->setTimeZone(*icuZone);
        }
        for (auto& reader : readers) {
            reader->setTimeZone(*icuZone);
        }
        for (auto& reader : numericZoneReaders) {
            reader->setTimeZone(*icuZone);
        }
    }

    void configure(bool lenient) {
        if (writer) {
            writer->setLenient(lenient);
        }
        for (auto& reader : readers) {
            reader->setLenient(lenient);
        }
        for (auto& reader : numericZoneReaders) {
            reader->setLenient(lenient);
        }
    }

    static std::optional<Date> parse(const icu::DateFormat& format, const icu::UnicodeString& text) {
        icu::ParsePosition position(0);
        UDate parsed = format.parse(text, position);
        // The whole text must be consumed: "1 Mar 2011 10:00:00 GMT later" fails even though a
        // date could be read from its start; ICU counts milliseconds, hence the division.
        if (position.getErrorIndex() >= 0 || position.getIndex() != text.length()) {
            return std::nullopt;
        }
        return Date(parsed / 1000.0);
    }
};

DateFormatter::DateFormatter() = default;

DateFormatter::DateFormatter(std::string pattern, std::string localeIdentifier)
    : _pattern(std::move(pattern)), _locale(std::move(localeIdentifier)) {
    chooseCommonFormReader();
}

// The cached ICU formatters are not copied; the copy builds its own on first use.
DateFormatter::DateFormatter(const DateFormatter& other)
    : _pattern(other._pattern),
      _dateStyle(other._dateStyle),
      _timeStyle(other._timeStyle),
      _locale(other._locale),
      _timeZone(other._timeZone),
      _lenient(other._lenient),
      _commonForms(other._commonForms) {}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
    if (this != &other) {
        // Copy first, then move, so a copy that throws leaves this formatter as it was.
        DateFormatter copy(other);
        *this = std::move(copy);
    }
    return *this;
}

DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;
DateFormatter::~DateFormatter() = default;

DateFormatter DateFormatter::rfc822() {
    // Writes English names in GMT whatever the device's locale and zone.
    DateFormatter formatter("EEE, dd MMM yyyy HH:mm:ss zzz", posixEnglish);
    formatter.setTimeZone(TimeZone::gmt());
    return formatter;
}

void DateFormatter::setDateFormat(std::string pattern) {
    _pattern = std::move(pattern);
    // A pattern and styles exclude each other: setting one clears the other, and the common-form
    // reader is chosen again before the cache is dropped.
    _dateStyle = Style::None;
    _timeStyle = Style::None;
    chooseCommonFormReader();
    forgetFormatters();
}

std::string DateFormatter::dateFormat() const {
    if (_dateStyle == Style::None && _timeStyle == Style::None) {
        return _pattern;
    }
    // For styles the pattern is read back from ICU's writer; when that is not a SimpleDateFormat,
    // or was not built, the result is empty.
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(formatters().writer.get());
    icu::UnicodeString pattern;
    if (simple) {
        simple->toPattern(pattern);
    }
    return utf8(pattern);
}

void DateFormatter::setDateStyle(Style style) {
    _dateStyle = style;
    _pattern.clear();
    chooseCommonFormReader();
    forgetFormatters();
}

void DateFormatter::setTimeStyle(Style style) {
    _timeStyle = style;
    _pattern.clear();
    chooseCommonFormReader();
    forgetFormatters();
}

void DateFormatter::setLocale(std::string identifier) {
    _locale = std::move(identifier);
    forgetFormatters();
}

void DateFormatter::setTimeZone(TimeZone zone) {
    _timeZone = std::move(zone);
    forgetFormatters();
}

// Without a zone of its own the formatter follows the device's zone as it is at each call.
TimeZone DateFormatter::timeZone() const { return _timeZone ? *_timeZone : TimeZone::defaultTimeZone(); }

void DateFormatter::setLenient(bool lenient) {
    _lenient = lenient;
    chooseCommonFormReader();
    forgetFormatters();
}

void DateFormatter::forgetFormatters() { _formatters.reset(); }

// A lenient reader takes more than the exact forms, and styles are the
// locale's own; both are left to ICU.
void DateFormatter::chooseCommonFormReader() {
    // Example: rfc822 is strict and pattern-based, so it gets a common-form reader; after
    // setLenient(true) or setDateStyle it has none.
    bool strictPattern = !_lenient && _dateStyle == Style::None && _timeStyle == Style::None;
    _commonForms = strictPattern ? InternetDateReader::forPattern(_pattern) : std::nullopt;
}

DateFormatter::Formatters& DateFormatter::formatters() const {
    TimeZone zone = timeZone();
    if (_formatters) {
        // Comparing names on every call keeps cached formatters in the current device zone without
        // rebuilding them.
        if (_formatters->zoneName != zone.name()) {
            _formatters->adoptZone(zone);  // the device's zone has changed
        }
        return *_formatters;
    }
    auto built = std::make_unique<Formatters>();
    icu::Locale locale = icuLocale(_locale);
    if (_dateStyle != Style::None || _timeStyle != Style::None) {
        built->writer.reset(
            icu::DateFormat::createDateTimeInstance(icuStyle(_dateStyle), icuStyle(_timeStyle), locale));
    } else if (isInternetDatePattern(_pattern)) {
        icu::Locale english(posixEnglish);
        built->writer = patternFormat(_pattern, english);
        // English forms come before the locale's, so English month and day names are tried first.
        for (const icu::Locale* reading : {&english, &locale}) {
            for (const std::string& pattern : internetReadingPatterns(_pattern)) {
                if (auto reader = patternFormat(pattern, *reading)) {
                    built->readers.push_back(std::move(reader));
                }
            }
        }
        // Numeric-zone readers are English only and exist only for reading forms that end in a
        // zone field.
        for (const std::string& pattern : internetReadingPatterns(_pattern)) {
            std::string numeric = withNumericZone(pattern);
            if (auto reader = numeric.empty() ? nullptr : patternFormat(numeric, english)) {
                built->numericZoneReaders.push_back(std::move(reader));
            }
        }
    } else {
        built->writer = patternFormat(_pattern, locale);
    }
    // Leniency and zone are applied once every formatter exists, so each of them gets both.
    built->configure(_lenient);
    built->adoptZone(zone);
    _formatters = std::move(built);
    return *_formatters;
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    std::string_view candidate = trimmed(text);
    // Empty or oddly shaped text is refused before either reader sees it.
    if (candidate.empty() || !hasTheShapeOfADate(candidate)) {
        return std::nullopt;
    }
    if (_commonForms) {
        // A miss falls through to ICU rather than failing.
        if (std::optional<Date> date = _commonForms->read(candidate)) {
            return date;
        }
    }
    return readWithICU(candidate);
}

// The same checks as dateFromString, but the common-form reader is skipped, so ICU alone decides.
std::optional<Date> DateFormatter::dateFromStringWithICU(std::string_view text) const {
    std::string_view candidate = trimmed(text);
    if (candidate.empty() || !hasTheShapeOfADate(candidate)) {
        return std::nullopt;
    }
    return readWithICU(candidate);
}

std::optional<Date> DateFormatter::readWithICU(std::string_view candidate) const {
    Formatters& active = formatters();
    icu::UnicodeString input = unicode(candidate);
    if (active.readers.empty()) {
        // Style and plain-pattern formatters read with their writer alone.
        return active.writer ? Formatters::parse(*active.writer, input) : std::nullopt;
    }
    for (const auto& reader : active.readers) {
        if (std::optional<Date> date = Formatters::parse(*reader, input)) {
            return date;
        }
    }
    // Normalising is attempted only when numeric-zone readers exist, and a text InternetDateText
    // cannot rewrite ends the search.
    std::optional<std::string> normalised = active.numericZoneReaders.empty() ? std::nullopt
                                                                              : InternetDateText::normalised(candidate);
    if (!normalised) {
        return std::nullopt;
    }
    icu::UnicodeString rewritten = unicode(*normalised);
    for (const auto& reader : active.numericZoneReaders) {
        if (std::optional<Date> date = Formatters::parse(*reader, rewritten)) {
            return date;
        }
    }
    return std::nullopt;
}

std::string DateFormatter::stringFromDate(Date date) const {
    Formatters& active = formatters();
    if (!active.writer) {
        return {};
    }
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    // ICU formats milliseconds since 1970; a formatting error gives empty text.
    active.writer->format(date.timeIntervalSince1970() * 1000.0, text, nullptr, status);
    return U_FAILURE(status) ? std::string() : utf8(text);
}

// The ICU name of the default locale, in underscore form such as "en_US".
std::string DateFormatter::currentLocaleIdentifier() { return icu::Locale::getDefault().getName(); }

bool DateFormatter::isInternetDatePattern(std::string_view pattern) {
    TokenReader fields(withoutWeekday(pattern));
    // Accepts an optional weekday, then day, month, year and time separated by single spaces, and
    // at most one zone field after one more space: "EEE, dd MMM yyyy HH:mm:ss zzz" and "dd MMM yy
    // HH:mm" qualify, "dd.MM.yyyy HH:mm" does not.
    return fields.takeAny({"dd ", "d "}) && fields.takeAny({"MMM ", "LLL "}) && fields.takeAny({"yyyy ", "yy "}) &&
           fields.takeAny({"HH:mm:ss", "HH:mm"}) &&
           (fields.atEnd() ||
            (fields.take(" ") &&
             fields.takeAny({"zzzz", "zzz", "zz", "z", "ZZZZZ", "ZZZZ", "ZZZ", "ZZ", "Z", "xx", "XX"}) &&
             fields.atEnd()));
}

}  // namespace platform
