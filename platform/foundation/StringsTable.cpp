/*
 * Reads strings tables made of entries like "key" = "value"; in UTF-8, or in UTF-16 with a byte
 * order mark. load reads the file, and parse converts its bytes with asUTF8 and hands them to a
 * Parser. The Parser walks the text with one position, skipping white space and both comment
 * styles, and reads quoted strings with escapes or bare words. A key followed directly by ';' maps
 * to itself, and a repeated key replaces the earlier one. At the first error it stops, returns the
 * entries read so far and reports "line N: reason"; on success the error is cleared.
 */
#include "platform/foundation/StringsTable.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include "platform/foundation/FileManager.h"

namespace platform {

namespace {

void appendUTF8(std::string& text, std::uint32_t codePoint) {
    // Surrogates and values past U+10FFFF become U+FFFD, so a lone surrogate from UTF-16 or from
    // an escape is written as EF BF BD.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        codePoint = 0xFFFD;
    }
    if (codePoint < 0x80) {
        text.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        // Four bytes from U+10000 on: 0x1F600 gives F0 9F 98 80.
        text.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// UTF-16 with a byte order mark to UTF-8; other text as it is, less a UTF-8 mark.
std::string asUTF8(std::string_view bytes) {
    // The cast to unsigned lets the bytes compare against values such as 0xEF even where char is
    // signed.
    auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
        return std::string(bytes.substr(3));
    }
    bool little = bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE;
    bool big = bytes.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF;
    // Only a byte order mark selects UTF-16. Text without one is used as it stands, with no check
    // that it is UTF-8.
    if (!little && !big) {
        return std::string(bytes);
    }
    std::string text;
    auto unitAt = [&](std::size_t i) -> std::uint32_t {
        return little ? (byteAt(i) | byteAt(i + 1) << 8) : (byteAt(i) << 8 | byteAt(i + 1));
    };
    // Reading starts after the mark and steps two bytes at a time. An odd last byte is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        std::uint32_t unit = unitAt(i);
        // A high surrogate joins a following low one: D83D DE00 gives 0x3D << 10 plus 0x200 plus
        // 0x10000, which is 0x1F600. An unpaired unit falls through to appendUTF8, which writes
        // U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            std::uint32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUTF8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUTF8(text, unit);
    }
    return text;
}

// Views the UTF-8 string that parse made, so it lives only within that call. _fault keeps errors
// found inside helpers that answer only false or none, so that stop reports the deeper cause.
class Parser {
public:
    explicit Parser(std::string_view text) : _text(text) {}

    StringsTable::Entries run(std::string* error) {
        StringsTable::Entries entries;
        // Each turn reads one entry; the loop ends when only space and comments are left, or at an
        // unclosed comment.
        while (skipSpaceAndComments()) {
            std::optional<std::string> key = readString();
            if (!key) {
                return stop(entries, error, "a quoted key was expected");
            }
            // A key at the very end of the text is an unfinished entry.
            if (!skipSpaceAndComments()) {
                return stop(entries, error, "the entry for \"" + *key + "\" is not finished");
            }
            // The value starts as the key, so "Done"; maps Done to Done.
            std::string value = *key;
            if (_text[_position] == '=') {
                ++_position;
                // If the text ends here, readString answers none at the end of the text and the
                // value is reported as missing.
                skipSpaceAndComments();
                std::optional<std::string> text = readString();
                if (!text) {
                    return stop(entries, error, "a quoted value was expected for \"" + *key + "\"");
                }
                value = std::move(*text);
                skipSpaceAndComments();
            }
            if (_position >= _text.size() || _text[_position] != ';') {
                return stop(entries, error, "\";\" was expected after \"" + *key + "\"");
            }
            ++_position;
            // operator[] lets a later entry with the same key replace the earlier one.
            entries[*key] = std::move(value);
        }
        // An unclosed comment also ends the loop; _fault is what tells it apart from the end of
        // the text.
        if (!_fault.empty()) {
            return stop(entries, error, _fault);
        }
        if (error) {
            error->clear();
        }
        return entries;
    }

private:
    // False at the end of the text (or of an unfinished comment).
    bool skipSpaceAndComments() {
        while (_position < _text.size()) {
            char c = _text[_position];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++_position;
            } else if (startsWith("//")) {
                // A line comment with no newline after it runs to the end of the text.
                std::size_t end = _text.find('\n', _position);
                _position = end == std::string_view::npos ? _text.size() : end + 1;
            } else if (startsWith("/*")) {
                std::size_t end = _text.find("*/", _position + 2);
                if (end == std::string_view::npos) {
                    _fault = "a comment is not closed";
                    return false;
                }
                _position = end + 2;
            } else {
                return true;
            }
        }
        return false;
    }

    bool startsWith(std::string_view prefix) const { return _text.substr(_position, prefix.size()) == prefix; }

    // A quoted string ends at the first quote without a backslash; every other byte, newlines
    // included, is kept as it is.
    std::optional<std::string> readString() {
        if (_position >= _text.size()) {
            return std::nullopt;
        }
        if (_text[_position] != '"') {
            return readBareWord();
        }
        ++_position;
        std::string result;
        while (_position < _text.size()) {
            char c = _text[_position++];
            if (c == '"') {
                return result;
            }
            if (c != '\\') {
                result.push_back(c);
            } else if (!readEscape(result)) {
                return std::nullopt;
            }
        }
        _fault = "a quoted string is not closed";
        return std::nullopt;
    }

    std::optional<std::string> readBareWord() {
        std::size_t start = _position;
        while (_position < _text.size()) {
            char c = _text[_position];
            // A bare word may hold letters, digits and _ . $ : / -, so a line such as title =
            // Main; reads both sides unquoted. When there is none of these, the caller reports a
            // quoted string as expected.
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '$' && c != ':' &&
                c != '/' && c != '-') {
                break;
            }
            ++_position;
        }
        if (_position == start) {
            return std::nullopt;
        }
        return std::string(_text.substr(start, _position - start));
    }

    bool readEscape(std::string& result) {
        // A backslash at the end of the text makes the string fail.
        if (_position >= _text.size()) {
            return false;
        }
        char c = _text[_position++];
        switch (c) {
            case 'n':
                result.push_back('\n');
                return true;
            case 't':
                result.push_back('\t');
                return true;
            case 'r':
                result.push_back('\r');
                return true;
            case 'a':
                result.push_back('\a');
                return true;
            case 'b':
                result.push_back('\b');
                return true;
            case 'f':
                result.push_back('\f');
                return true;
            case 'v':
                result.push_back('\v');
                return true;
            case 'U':
            case 'u':
                appendUTF8(result, readUTF16Escape());
                return true;
            default:
                break;
        }
        // Up to three octal digits make one byte: \101 gives 'A', and \777 keeps only the low byte
        // of 511, 0xFF.
        if (c >= '0' && c <= '7') {
            std::uint32_t number = static_cast<std::uint32_t>(c - '0');
            for (int digits = 1;
                 digits < 3 && _position < _text.size() && _text[_position] >= '0' && _text[_position] <= '7';
                 ++digits) {
                number = number * 8 + static_cast<std::uint32_t>(_text[_position++] - '0');
            }
            result.push_back(static_cast<char>(number & 0xFF));
            return true;
        }
        result.push_back(c);  // \" \\ \' and anything else stand for themselves
        return true;
    }

    // Up to four hexadecimal digits; a high surrogate joins a following \Uxxxx low one.
    std::uint32_t readUTF16Escape() {
        std::uint32_t unit = readHexDigits();
        if (unit >= 0xD800 && unit <= 0xDBFF && (startsWith("\\U") || startsWith("\\u"))) {
            std::size_t saved = _position;
            _position += 2;
            std::uint32_t low = readHexDigits();
            if (low >= 0xDC00 && low <= 0xDFFF) {
                return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
            _position = saved;
        }
        return unit;
    }

    std::uint32_t readHexDigits() {
        std::uint32_t number = 0;
        for (int digits = 0;
             digits < 4 && _position < _text.size() && std::isxdigit(static_cast<unsigned char>(_text[_position]));
             ++digits) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(_text[_position++])));
            number = number * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        return number;
    }

    StringsTable::Entries& stop(StringsTable::Entries& entries, std::string* error, const std::string& reason) {
        if (error) {
            std::size_t end = std::min(_position, _text.size());
            long line = 1 + std::count(_text.begin(), _text.begin() + static_cast<long>(end), '\n');
            *error = "line " + std::to_string(line) + ": " + (_fault.empty() ? reason : _fault);
        }
        return entries;
    }

    std::string_view _text;
    std::size_t _position = 0;
    std::string _fault;
};

}  // namespace

StringsTable::Entries StringsTable::parse(std::string_view text, std::string* error) {
    // The converted text lives until parse returns, for as long as the Parser's view of it.
    std::string utf8 = asUTF8(text);
    return Parser(utf8).run(error);
}

StringsTable::Entries StringsTable::load(const std::string& path, std::string* error) {
    Outcome<Data> bytes = FileManager::readFile(path);
    // When the read fails, the result is empty and the error is the one the file manager gave.
    if (!bytes) {
        if (error) {
            *error = bytes.error;
        }
        return {};
    }
    std::string reason;
    Entries entries = parse(std::string_view(reinterpret_cast<const char*>(bytes.value.data()), bytes.value.size()),
                            &reason);
    if (error) {
        *error = reason.empty() ? std::string() : path + ", " + reason;
    }
    return entries;
}

}  // namespace platform
