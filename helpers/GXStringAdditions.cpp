/*
 * UTF-8 helpers for feed and page text: entity decoding, tag stripping, line-break conversion,
 * whitespace collapsing and trimming, counting and splitting. A shared decoder reads one code
 * point at a time and turns each malformed byte into one replacement character of length 1, so
 * every scan that uses it advances. Entity decoding copies the text between ampersands and hands
 * each "&" to a dispatcher. The dispatcher tries a named reference, then a numeric one, and
 * otherwise keeps the ampersand. Tag stripping first collects each distinct "<…>" text, then
 * replaces all occurrences of each in one pass.
 */
#include "helpers/GXStringAdditions.h"

#include <algorithm>
#include <set>

#include "helpers/GXNamedCharacterReferences.h"

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

struct DecodedCharacter {
    char32_t codePoint;
    std::size_t length;  // bytes
};

// Reads the UTF-8 character at `position`. A malformed byte reads as one
// replacement character, so scanning always moves on.
DecodedCharacter decodeCharacterAt(std::string_view text, std::size_t position) {
    // No bounds check here: byte(0) relies on callers passing a position inside the text, and
    // later offsets rely on the length check below.
    auto byte = [&](std::size_t offset) { return static_cast<unsigned char>(text[position + offset]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1};
    }
    // A lead of 0x80–0xBF is a lone continuation byte and gets length 0.
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || position + length > text.size()) {
        return {replacementCharacter, 1};
    }
    // 0x7F >> length keeps the lead's payload bits. For "é" (C3 A9), 0xC3 & 0x1F is 0x03, then
    // (0x03 << 6) | 0x29 gives 0xE9.
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t offset = 1; offset < length; ++offset) {
        if ((byte(offset) & 0xC0) != 0x80) {
            return {replacementCharacter, 1};
        }
        codePoint = (codePoint << 6) | (byte(offset) & 0x3F);
    }
    return {codePoint, length};
}

void appendCharacter(std::string& output, char32_t codePoint) {
    // The code point's range picks 1 to 4 bytes: U+00E9 is below 0x800 and becomes 0xC3 0xA9.
    if (codePoint < 0x80) {
        output += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        output += static_cast<char>(0xC0 | (codePoint >> 6));
        output += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        output += static_cast<char>(0xE0 | (codePoint >> 12));
        output += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        output += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        output += static_cast<char>(0xF0 | (codePoint >> 18));
        output += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        output += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        output += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The platform's "white space and newline" characters: the Unicode space
// separators, tab, the line and paragraph separators and the other line breaks.
bool isWhitespaceOrNewline(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The separators that whitespace collapsing folds into one space.
bool isCollapsibleSeparator(char32_t c) {
    // This set is narrower than isWhitespaceOrNewline: vertical tab, no-break space and the other
    // Unicode spaces stay as ordinary text when collapsing.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x85 || c == 0x0C || c == 0x2028 || c == 0x2029;
}

void replaceAll(std::string& text, std::string_view target, std::string_view replacement) {
    // An empty target would match at every position without advancing, so it changes nothing.
    if (target.empty()) {
        return;
    }
    std::string result;
    std::size_t position = 0;
    // A new string is built only when the target occurs at all.
    std::size_t found = text.find(target);
    if (found == std::string::npos) {
        return;
    }
    result.reserve(text.size());
    while (found != std::string::npos) {
        result.append(text, position, found - position);
        result.append(replacement);
        position = found + target.size();
        // Searching resumes after each match, so inserted replacement text is never rescanned and
        // overlapping matches count once from the left.
        found = text.find(target, position);
    }
    result.append(text, position, std::string::npos);
    text = std::move(result);
}

// --- Entity decoding ---------------------------------------------------------

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigitValue(char c) {
    if (isDecimalDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A numeric reference stands for one 16-bit code unit. A unit that is no
// character on its own (a lone surrogate half) or NUL, which would cut the
// text short wherever it travels as a C string, becomes the replacement
// character.
void appendCodeUnit(std::string& output, std::uint32_t codeUnit) {
    bool unusable = codeUnit == 0 || (codeUnit >= 0xD800 && codeUnit <= 0xDFFF);
    appendCharacter(output, unusable ? replacementCharacter : codeUnit);
}

// Decodes the "&#..." at `position`; returns the position after what it consumed.
std::size_t decodeNumericReference(std::string_view text, std::size_t position, std::string& output) {
    std::size_t cursor = position + 2;  // after "&#"
    // Only a lowercase "x" marks hex: "&#X41;" reads as decimal with no digits and passes through
    // as written.
    bool hexadecimal = cursor < text.size() && text[cursor] == 'x';
    if (hexadecimal) {
        ++cursor;
    }
    std::size_t digitsStart = cursor;
    std::uint32_t value = 0;  // only the low 16 bits are kept
    while (cursor < text.size()) {
        int digit = hexadecimal ? hexDigitValue(text[cursor])
                                : (isDecimalDigit(text[cursor]) ? text[cursor] - '0' : -1);
        if (digit < 0) {
            break;
        }
        // Masking after each step wraps the value to one 16-bit code unit: "&#65601;" gives 65601
        // & 0xFFFF = 65, that is "A".
        value = (value * (hexadecimal ? 16 : 10) + static_cast<std::uint32_t>(digit)) & 0xFFFF;
        ++cursor;
    }
    if (cursor > digitsStart) {
        appendCodeUnit(output, value);
        // The closing ";" is optional, so "&#65 " decodes and the blank stays.
        if (cursor < text.size() && text[cursor] == ';') {
            ++cursor;
        }
        return cursor;
    }
    // No number: the reference passes through as written, up to the next
    // blank or ";" (the ";" itself is copied as ordinary text).
    std::size_t end = text.find_first_of(" \t\n\r;", cursor);
    if (end == std::string_view::npos) {
        end = text.size();
    }
    output.append(text.substr(position, end - position));
    return end;
}

// Decodes "&name;" at `position` when the name is a known reference.
bool decodeNamedReference(std::string_view text, std::size_t position, std::string& output, std::size_t& next) {
    std::size_t nameStart = position + 1;
    // The ";" is looked for only within the longest known name plus one, so a distant ";" is not
    // taken as ending a name after a bare "&". A ";" right after "&" means an empty name and
    // fails.
    std::size_t searchLength = GXNamedCharacterReferences::longestNameLength() + 1;
    std::size_t semicolon = text.substr(nameStart, searchLength).find(';');
    if (semicolon == std::string_view::npos || semicolon == 0) {
        return false;
    }
    std::string_view name = text.substr(nameStart, semicolon);
    // "apos" is answered here before the table lookup; the code treats a 0 from the lookup as no
    // match.
    char32_t codePoint = name == "apos" ? U'\'' : GXNamedCharacterReferences::codePointForName(name);
    if (codePoint == 0) {
        return false;
    }
    appendCharacter(output, codePoint);
    next = nameStart + semicolon + 1;
    return true;
}

// Decodes whatever starts with the "&" at `position`; returns the position
// after what it consumed.
std::size_t decodeReferenceAt(std::string_view text, std::size_t position, std::string& output) {
    std::size_t next = 0;
    // Named references are tried first. For "AT&T" there is no ";" within reach and no "&#", so
    // only the ampersand is copied and scanning goes on at "T".
    if (decodeNamedReference(text, position, output, next)) {
        return next;
    }
    if (text.substr(position, 2) == "&#") {
        return decodeNumericReference(text, position, output);
    }
    // "& " and anything undefined: the ampersand stays.
    output += '&';
    return position + 1;
}

}  // namespace

std::string GXStringAdditions::stringByDecodingXMLEntities(std::string_view text) {
    // With no ampersand at all, the text is returned as a plain copy.
    if (text.find('&') == std::string_view::npos) {
        return std::string(text);
    }
    std::string output;
    output.reserve(text.size() + text.size() / 4);
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t ampersand = text.find('&', position);
        if (ampersand == std::string_view::npos) {
            output.append(text.substr(position));
            break;
        }
        output.append(text.substr(position, ampersand - position));
        // Every path of decodeReferenceAt returns a position past the ampersand, so this loop
        // always advances.
        position = decodeReferenceAt(text, ampersand, output);
    }
    return output;
}

// --- Tags ------------------------------------------------------------------------

namespace {

// Each tag runs from "<" to just before the next ">" and is stored with ">" appended, so "<a<b>"
// is one tag. An unclosed "<" at the end gets a ">" that the text lacks there, so that stretch is
// left as it is.
std::set<std::string> distinctTags(std::string_view text) {
    std::set<std::string> tags;
    std::size_t position = 0;
    while (true) {
        std::size_t open = text.find('<', position);
        if (open == std::string_view::npos) {
            break;
        }
        std::size_t close = text.find('>', open);
        std::size_t end = close == std::string_view::npos ? text.size() : close;
        tags.insert(std::string(text.substr(open, end - open)) + ">");
        position = end;
    }
    return tags;
}

// An exact text match, so any attribute or a different case ("<A>") makes the tag one that becomes
// a space.
bool isSilentInlineTag(std::string_view tag) {
    static constexpr std::string_view silent[] = {"<a>",      "</a>",      "<span>", "</span>",
                                                  "<strong>", "</strong>", "<em>",   "</em>"};
    return std::find(std::begin(silent), std::end(silent), tag) != std::end(silent);
}

}  // namespace

std::string GXStringAdditions::stringByStrippingTags(std::string_view text) {
    std::string result(text);
    if (text.find('<') == std::string_view::npos) {
        return result;
    }
    // The set removes duplicates, so a tag used many times costs one replaceAll over the text.
    for (const std::string& tag : distinctTags(text)) {
        replaceAll(result, tag, isSilentInlineTag(tag) ? "" : " ");
    }
    return result;
}

std::string GXStringAdditions::br2nl(std::string_view text) {
    std::string result(text);
    // Matching is exact and case-sensitive: "<BR>" or "<br clear=all>" stay.
    replaceAll(result, "<br>", "\n");
    replaceAll(result, "<br/>", "\n");
    replaceAll(result, "<br />", "\n");
    return result;
}

// --- White space -------------------------------------------------------------------

std::string GXStringAdditions::stringByRemovingNewLinesAndWhitespace(std::string_view text) {
    std::string output;
    output.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        // Each round copies a run of non-separator characters straight from the input bytes, so
        // malformed bytes stay as they are rather than becoming U+FFFD.
        std::size_t runStart = position;
        DecodedCharacter character{};
        while (position < text.size()) {
            character = decodeCharacterAt(text, position);
            if (isCollapsibleSeparator(character.codePoint)) {
                break;
            }
            position += character.length;
        }
        output.append(text.substr(runStart, position - runStart));
        if (position == text.size()) {
            break;
        }
        while (position < text.size()) {
            character = decodeCharacterAt(text, position);
            if (!isCollapsibleSeparator(character.codePoint)) {
                break;
            }
            position += character.length;
        }
        // Leading separators add no space because output is still empty, and trailing ones add
        // none because the end is reached: "\n a\t\tb \n" gives "a b".
        if (!output.empty() && position < text.size()) {
            output += ' ';
        }
    }
    return output;
}

std::string GXStringAdditions::ltrim(std::string_view text) {
    std::size_t position = 0;
    while (position < text.size()) {
        DecodedCharacter character = decodeCharacterAt(text, position);
        // Uses the wider whitespace set, so a leading no-break space or U+3000 goes too; a
        // malformed byte decodes to U+FFFD and stops trimming.
        if (!isWhitespaceOrNewline(character.codePoint)) {
            break;
        }
        position += character.length;
    }
    return std::string(text.substr(position));
}

namespace {

bool isASCIIWhitespaceOrNewline(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

}  // namespace

std::string_view GXStringAdditions::viewByTrimmingWhitespaceAndNewlines(std::string_view text) {
    // ASCII is settled byte by byte without decoding: feeds trim millions of
    // texts, nearly all of them between "\n    " and an ASCII letter.
    std::size_t start = 0;
    while (start < text.size()) {
        auto byte = static_cast<unsigned char>(text[start]);
        if (byte < 0x80) {
            if (!isASCIIWhitespaceOrNewline(byte)) {
                break;
            }
            ++start;
            continue;
        }
        DecodedCharacter character = decodeCharacterAt(text, start);
        if (!isWhitespaceOrNewline(character.codePoint)) {
            break;
        }
        start += character.length;
    }
    std::size_t end = text.size();
    while (end > start) {
        auto byte = static_cast<unsigned char>(text[end - 1]);
        if (byte < 0x80) {
            if (!isASCIIWhitespaceOrNewline(byte)) {
                break;
            }
            --end;
            continue;
        }
        std::size_t last = end - 1;
        // Steps back over at most three continuation bytes, never past start, to reach the byte
        // that may lead the last character.
        while (last > start && end - last < 4 && (static_cast<unsigned char>(text[last]) & 0xC0) == 0x80) {
            --last;
        }
        // U+3000 at the end is E3 80 80: last stops on E3, the decode is 3 bytes long and ends
        // exactly at end, so all three bytes are trimmed.
        DecodedCharacter character = decodeCharacterAt(text, last);
        // A malformed sequence ends the trimming like any other non-space.
        if (last + character.length != end || !isWhitespaceOrNewline(character.codePoint)) {
            break;
        }
        end = last;
    }
    return text.substr(start, end - start);
}

std::string GXStringAdditions::stringByTrimmingWhitespaceAndNewlines(std::string_view text) {
    // Copies the trimmed view into an owned string.
    return std::string(viewByTrimmingWhitespaceAndNewlines(text));
}

// --- Counting and splitting ----------------------------------------------------------

int GXStringAdditions::countOccurencesOf(std::string_view text, std::string_view needle) {
    if (needle.empty()) {
        return 0;
    }
    int count = 0;
    // Each search resumes after the whole match, so "aaaa" holds "aa" twice, not three times.
    for (std::size_t found = text.find(needle); found != std::string_view::npos;
         found = text.find(needle, found + needle.size())) {
        ++count;
    }
    return count;
}

std::vector<std::string> GXStringAdditions::explodeWithSeperator(std::string_view text, std::string_view separators) {
    std::vector<char32_t> separatorCharacters;
    // Separators are compared as code points, so a multi-byte separator splits as one character. A
    // malformed separator byte becomes U+FFFD and then matches any malformed byte or U+FFFD in the
    // text.
    for (std::size_t position = 0; position < separators.size();) {
        DecodedCharacter character = decodeCharacterAt(separators, position);
        separatorCharacters.push_back(character.codePoint);
        position += character.length;
    }
    std::vector<std::string> pieces;
    std::size_t pieceStart = 0;
    for (std::size_t position = 0; position < text.size();) {
        DecodedCharacter character = decodeCharacterAt(text, position);
        bool isSeparator = std::find(separatorCharacters.begin(), separatorCharacters.end(), character.codePoint) !=
                           separatorCharacters.end();
        position += character.length;
        if (isSeparator) {
            // The piece ends before the separator's bytes: "a,,b" split at "," gives "a", "" and
            // "b".
            pieces.emplace_back(text.substr(pieceStart, position - character.length - pieceStart));
            pieceStart = position;
        }
    }
    // The last piece is always added, so empty text gives one empty piece and a trailing separator
    // gives a trailing empty piece.
    pieces.emplace_back(text.substr(pieceStart));
    return pieces;
}
