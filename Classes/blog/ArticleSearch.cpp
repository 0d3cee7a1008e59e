/*
 * Turns a search text into the article API's search address. Each UTF-8 character is decoded and
 * then kept if it is an unreserved ASCII character, escaped as its one Latin-1 byte if its code is
 * below 256, or escaped byte by byte otherwise. Bytes that cannot be decoded are escaped one at a
 * time. The host comes from the bundle's hosts.plist and the path from the class's format string.
 */
#include "Classes/blog/ArticleSearch.h"

#include <cstdint>
#include <optional>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StringFormat.h"

namespace {

// The unreserved set of RFC 3986. Everything else is escaped, including the space and the other
// ASCII punctuation.
bool isUnreserved(std::uint32_t code) {
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9') ||
           code == '-' || code == '.' || code == '_' || code == '~';
}

// Writes one byte as '%' and two upper-case hex digits, high nibble first, so 0xF8 gives "%F8".
void appendEscaped(std::string& out, unsigned byte) {
    static const char digits[] = "0123456789ABCDEF";
    out += '%';
    out += digits[(byte >> 4) & 0xF];
    out += digits[byte & 0xF];
}

// The code point of the UTF-8 sequence at `position` and its length, or none
// for bytes that do not form one.
std::optional<std::pair<std::uint32_t, std::size_t>> decodeUTF8(std::string_view text, std::size_t position) {
    auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    unsigned char lead = byte(position);
    if (lead < 0x80) {
        return std::make_pair(std::uint32_t(lead), std::size_t(1));
    }
    // Lead bytes C0, C1 and F5 to FF, and stray continuation bytes 80 to BF, get length 0 and are
    // rejected; C0 and C1 could only start overlong two-byte forms.
    std::size_t length = (lead >= 0xC2 && lead <= 0xDF)   ? 2
                         : (lead >= 0xE0 && lead <= 0xEF) ? 3
                         : (lead >= 0xF0 && lead <= 0xF4) ? 4
                                                          : 0;
    if (length == 0 || position + length > text.size()) {
        return std::nullopt;
    }
    // Keeps the payload bits of the lead byte: 5 for a two-byte sequence (mask 0x1F), 4 for three
    // bytes, 3 for four.
    std::uint32_t code = lead & (0xFF >> (length + 1));
    for (std::size_t index = 1; index < length; ++index) {
        if ((byte(position + index) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        code = (code << 6) | (byte(position + index) & 0x3F);
    }
    bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    // Rejects overlong three- and four-byte forms, code points past U+10FFFF and the UTF-16
    // surrogate range, so each of these is escaped byte by byte instead.
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return std::nullopt;
    }
    return std::make_pair(code, length);
}

}  // namespace

std::string ArticleSearch::percentEscapedLatin1(std::string_view text) {
    std::string escaped;
    std::size_t position = 0;
    while (position < text.size()) {
        auto decoded = decodeUTF8(text, position);
        // A byte that starts no valid sequence is escaped alone and the scan moves on by one byte,
        // so a lone 0xFF gives "%FF".
        if (!decoded) {
            appendEscaped(escaped, static_cast<unsigned char>(text[position]));
            ++position;
            continue;
        }
        auto [code, length] = *decoded;
        if (isUnreserved(code)) {
            escaped += static_cast<char>(code);
        } else if (code < 0x100) {
            appendEscaped(escaped, code);
        } else {
            // Beyond Latin-1 the UTF-8 bytes are escaped as they stand: "€" (E2 82 AC) becomes
            // "%E2%82%AC".
            for (std::size_t index = 0; index < length; ++index) {
                appendEscaped(escaped, static_cast<unsigned char>(text[position + index]));
            }
        }
        position += length;
    }
    return escaped;
}

std::string ArticleSearch::searchAddress(const std::string& apiHost, std::string_view text) {
    return "http://" + apiHost + platform::stringWithFormat(searchPathFormat, {percentEscapedLatin1(text)});
}

std::string ArticleSearch::searchAddress(std::string_view text) { return searchAddress(apiHost(), text); }

std::string ArticleSearch::listTitle(const std::string& text) {
    return platform::stringWithFormat("%@: %@", {platform::localizedString("Search"), text});
}

std::string ArticleSearch::apiHost() {
    std::string path = platform::Bundle::mainBundle()->pathForResource("hosts", "plist");
    return platform::PropertyList::dictionaryWithContentsOfFile(path)[apiHostRole].string();
}
