/*
 * Formats a printf-style pattern against an Array of Values in one pass, copying plain characters
 * and handing each percent sign to a parser that reads an optional "n$" position, flags, width,
 * precision and length letters, then the conversion letter. Numeric conversions are rebuilt into a
 * C format string and printed with snprintf, while text conversions are truncated and padded here.
 * Arguments come in order from a counter unless a position picks one, and an index past the end
 * reads a shared default Value. Dates print in UTC through dateText.
 */
#include "platform/foundation/StringFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>

namespace platform {

namespace {

// Widths and precisions beyond this come from broken patterns, not from texts.
constexpr int largestWidth = 1024;

// One parsed conversion. Width and precision stay -1 when the pattern gives none, and writeNumber
// and writeText then leave them out.
struct Placeholder {
    std::string flags;
    int width = -1;
    int precision = -1;
    std::string length;
    char conversion = 0;
};

// Keeps a reference to the arguments and a view of the pattern, so it must not outlive either;
// format builds one per call and runs it once.
class Formatter {
public:
    Formatter(std::string_view pattern, const Array& arguments) : _pattern(pattern), _arguments(arguments) {}

    // When convert fails, it has already moved _position past what it read, so the span from the
    // percent sign to there is copied unchanged: "%k" stays "%k".
    std::string run() {
        while (_position < _pattern.size()) {
            char c = _pattern[_position++];
            if (c != '%') {
                _output.push_back(c);
                continue;
            }
            std::size_t start = _position - 1;
            if (!convert()) {
                _output.append(_pattern.substr(start, _position - start));
            }
        }
        return std::move(_output);
    }

private:
    // False when the conversion is unknown; it is then copied as it stands.
    bool convert() {
        // The position is read before the flags, so "%1$-5d" picks argument 1, but in "%-1$d" the
        // 1 is read as a width.
        std::optional<std::size_t> argumentIndex = readPosition();
        Placeholder placeholder;
        while (_position < _pattern.size() &&
               std::string_view("-+ #0'").find(_pattern[_position]) != std::string_view::npos) {
            placeholder.flags.push_back(_pattern[_position++]);
        }
        // A "*" width takes the next sequential argument before the value does, as printf does.
        placeholder.width = readCount();
        if (_position < _pattern.size() && _pattern[_position] == '.') {
            ++_position;
            // A bare "." reads as -1 and becomes precision 0, so "%.f" of 2.5 prints no decimals.
            placeholder.precision = std::max(0, readCount());
        }
        while (_position < _pattern.size() &&
               std::string_view("hlqLzjt").find(_pattern[_position]) != std::string_view::npos) {
            placeholder.length.push_back(_pattern[_position++]);
        }
        // A pattern ending inside a placeholder, such as "abc %5", is copied as it stands.
        if (_position >= _pattern.size()) {
            return false;
        }
        placeholder.conversion = _pattern[_position++];
        // "%%" takes no argument and leaves the sequential counter alone.
        if (placeholder.conversion == '%') {
            _output.push_back('%');
            return true;
        }
        if (std::string_view("@dDiuUxXoOfFeEgGcCsSp").find(placeholder.conversion) == std::string_view::npos) {
            return false;
        }
        // Only a known conversion takes an argument, so an unknown one does not shift the
        // arguments that follow it.
        const Value& argument = nextArgument(argumentIndex);
        write(placeholder, argument);
        return true;
    }

    // "n$" after the percent sign picks argument n.
    std::optional<std::size_t> readPosition() {
        // _position moves only when the digits end in '$'. The number is capped at 2^20 so that a
        // long run of digits cannot overflow, and "0$" gives none, so "%0$d" reads the next
        // sequential argument.
        std::size_t digitsEnd = _position;
        while (digitsEnd < _pattern.size() && std::isdigit(static_cast<unsigned char>(_pattern[digitsEnd]))) {
            ++digitsEnd;
        }
        if (digitsEnd == _position || digitsEnd >= _pattern.size() || _pattern[digitsEnd] != '$') {
            return std::nullopt;
        }
        std::size_t number = 0;
        for (std::size_t i = _position; i < digitsEnd; ++i) {
            number = std::min<std::size_t>(number * 10 + static_cast<std::size_t>(_pattern[i] - '0'), 1u << 20);
        }
        _position = digitsEnd + 1;
        return number == 0 ? std::nullopt : std::optional<std::size_t>(number - 1);
    }

    int readCount() {
        if (_position < _pattern.size() && _pattern[_position] == '*') {
            ++_position;
            // A star argument is clamped to -1..1024. A value of -5 becomes -1, so no width is
            // written at all.
            return static_cast<int>(std::clamp<std::int64_t>(nextArgument(std::nullopt).integer(), -1, largestWidth));
        }
        int count = -1;
        while (_position < _pattern.size() && std::isdigit(static_cast<unsigned char>(_pattern[_position]))) {
            // Digits are capped at largestWidth as they are read, so "%99999d" pads to 1024.
            count = std::min(largestWidth, std::max(count, 0) * 10 + (_pattern[_position++] - '0'));
        }
        return count;
    }

    const Value& nextArgument(std::optional<std::size_t> index) {
        static const Value missing;
        // An explicit index does not advance the sequential counter, so "%2$d %d" reads argument 2
        // and then argument 1.
        std::size_t chosen = index ? *index : _nextSequential++;
        return chosen < _arguments.size() ? _arguments[chosen] : missing;
    }

    void write(const Placeholder& placeholder, const Value& argument) {
        switch (placeholder.conversion) {
            case 'd':
            case 'D':
            case 'i':
                // The signed family always prints as long long, whatever length letters the
                // pattern has.
                writeNumber(placeholder, "lld", static_cast<long long>(argument.integer()));
                return;
            case 'u':
            case 'U':
            case 'x':
            case 'X':
            case 'o':
            case 'O': {
                // Every letter is lowered except 'X', so 'U' and 'O' print like 'u' and 'o', but
                // 64 bits wide.
                char conversion = static_cast<char>(std::tolower(placeholder.conversion));
                if (placeholder.conversion == 'X') {
                    conversion = 'X';
                }
                bool wide = placeholder.length.find('l') != std::string::npos ||
                            placeholder.length.find('q') != std::string::npos ||
                            placeholder.length.find('z') != std::string::npos ||
                            placeholder.length.find('j') != std::string::npos || placeholder.conversion == 'U' ||
                            placeholder.conversion == 'O';
                auto number = static_cast<unsigned long long>(argument.integer());
                // Without l, q, z or j the value is cut to 32 bits: -1 gives ffffffff with %x and
                // ffffffffffffffff with %lx.
                if (!wide) {
                    number = static_cast<std::uint32_t>(number);
                }
                writeNumber(placeholder, std::string("ll") + conversion, number);
                return;
            }
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
                // Length letters are ignored here; the value is always read as a real.
                writeNumber(placeholder, std::string(1, placeholder.conversion), argument.real());
                return;
            case 'c':
            case 'C':
                writeText(placeholder, characterText(argument));
                return;
            default:
                // Reached by @, s, S and p, which all print the value's object text; only a None
                // argument gives "(null)" directly.
                writeText(placeholder, argument.isNone() ? std::string("(null)") : StringFormat::objectText(argument));
                return;
        }
    }

    std::string characterText(const Value& argument) {
        // A string argument gives its first byte. An integer is encoded as UTF-8 below 0x10000, so
        // 0xE9 gives the two bytes C3 A9.
        if (argument.isString()) {
            return argument.stringRef().substr(0, 1);
        }
        auto codePoint = static_cast<std::uint32_t>(argument.integer());
        std::string text;
        if (codePoint < 0x80) {
            text.push_back(static_cast<char>(codePoint));
        } else if (codePoint < 0x800) {
            text.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
            text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        } else if (codePoint < 0x10000) {
            text.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
            text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
        }
        return text;
    }

    template <typename Number>
    void writeNumber(const Placeholder& placeholder, const std::string& conversion, Number number) {
        // Flags go through as they were written. With flags "-", width 5, precision 2 and
        // conversion "f", the format is "%-5.2f".
        std::string format = "%" + placeholder.flags;
        if (placeholder.width >= 0) {
            format += std::to_string(placeholder.width);
        }
        if (placeholder.precision >= 0) {
            format += "." + std::to_string(placeholder.precision);
        }
        format += conversion;
        // The first call only measures. The second writes into a buffer one byte longer for the
        // terminator, which is then dropped. A length of zero or less writes nothing.
        int length = std::snprintf(nullptr, 0, format.c_str(), number);
        if (length <= 0) {
            return;
        }
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        std::snprintf(text.data(), text.size(), format.c_str(), number);
        text.pop_back();
        _output += text;
    }

    void writeText(const Placeholder& placeholder, std::string text) {
        // Precision truncates by bytes. Of the flags, only '-' is read: it pads on the right.
        // Width 5 turns "ab" into "   ab", or into "ab   " with '-'.
        if (placeholder.precision >= 0 && static_cast<std::size_t>(placeholder.precision) < text.size()) {
            text.resize(static_cast<std::size_t>(placeholder.precision));
        }
        std::size_t width = placeholder.width > 0 ? static_cast<std::size_t>(placeholder.width) : 0;
        if (text.size() >= width) {
            _output += text;
        } else if (placeholder.flags.find('-') != std::string::npos) {
            _output += text + std::string(width - text.size(), ' ');
        } else {
            _output += std::string(width - text.size(), ' ') + text;
        }
    }

    std::string_view _pattern;
    const Array& _arguments;
    std::size_t _position = 0;
    std::size_t _nextSequential = 0;
    std::string _output;
};

}  // namespace

std::string StringFormat::format(std::string_view pattern, const Array& arguments) {
    return Formatter(pattern, arguments).run();
}

std::string StringFormat::objectText(const Value& value) {
    // Strings are written as stored, booleans and numbers through Value::string, dates through
    // dateText, and every other kind through its description.
    switch (value.kind()) {
        case Value::Kind::None:
            return "(null)";
        case Value::Kind::String:
            return value.stringRef();
        case Value::Kind::Bool:
        case Value::Kind::Integer:
        case Value::Kind::Real:
            return value.string();
        case Value::Kind::Date:
            return dateText(value.date());
        default:
            return value.description();
    }
}

std::string StringFormat::dateText(Date date) {
    // The floor drops fractions toward the earlier second, so -0.5 prints as 1969-12-31 23:59:59.
    // Non-finite values and values beyond 1e15 seconds are turned away before the cast to time_t.
    double seconds = std::floor(date.timeIntervalSince1970());
    std::tm parts{};
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15) {
        return "(invalid date)";
    }
    std::time_t whole = static_cast<std::time_t>(seconds);
    // gmtime_r breaks the time down in UTC, which is why the "+0000" in the format is fixed text.
    if (!gmtime_r(&whole, &parts)) {
        return "(invalid date)";
    }
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

}  // namespace platform
