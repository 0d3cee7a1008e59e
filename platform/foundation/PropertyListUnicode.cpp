/*
 * Converts text between UTF-8 and big-endian UTF-16 for property lists. UTF-8 is measured and
 * checked, then written as UTF-16; malformed UTF-8 goes through ICU with U+FFFD in place of bad
 * bytes; and UTF-8 is measured and written from UTF-16 units read out of a file. Each direction
 * has a length pass and a writing pass. The writing passes do no bounds checks, so their buffer
 * must hold what the length pass returned. Runs of ASCII are handled eight bytes or four units at
 * a time.
 */
#include "platform/foundation/PropertyListUnicode.h"

#include <unicode/ustring.h>

#include <cstring>

namespace platform {

namespace {

// Writes one unit, high byte first.
std::uint8_t* putUnit(std::uint8_t* at, std::uint32_t unit) {
    *at++ = static_cast<std::uint8_t>(unit >> 8);
    *at++ = static_cast<std::uint8_t>(unit);
    return at;
}

// Big-endian UTF-16 units, converted straight to UTF-8. A surrogate without
// its other half becomes U+FFFD, as ICU converts it.
std::uint32_t unitAt(const std::uint8_t* units, std::size_t index) {
    return static_cast<std::uint32_t>(units[2 * index]) << 8 | units[2 * index + 1];
}

bool isSurrogatePair(const std::uint8_t* units, std::size_t index, std::size_t count) {
    return index + 1 < count && (unitAt(units, index) & 0xFC00) == 0xD800 &&
           (unitAt(units, index + 1) & 0xFC00) == 0xDC00;
}

// Whether the four units at `units` are all below 0x80: text in Latin
// scripts is mostly such runs, taken four at a time.
bool areFourASCIIUnits(const std::uint8_t* units) {
    // Each unit is two bytes, high byte first. The mask requires a zero high byte and a clear top
    // bit in the low byte. The mask is copied into a word the same way the units are, so the test
    // holds on either byte order.
    static constexpr std::uint8_t highBits[8] = {0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80};
    std::uint64_t word;
    std::uint64_t mask;
    std::memcpy(&word, units, 8);
    std::memcpy(&mask, highBits, 8);
    return (word & mask) == 0;
}

// The UTF-8 length of the unit at `index` beyond its first byte; `index`
// steps over the second half of a surrogate pair.
std::size_t extraUTF8Bytes(const std::uint8_t* units, std::size_t& index, std::size_t count) {
    std::uint32_t unit = unitAt(units, index);
    if (unit < 0x80) {
        return 0;
    }
    if (unit < 0x800) {
        return 1;
    }
    if (isSurrogatePair(units, index, count)) {
        ++index;
        return 2;  // two units, four bytes
    }
    // A lone surrogate also takes 2 extra bytes, because it is written as U+FFFD, three bytes EF
    // BF BD.
    return 2;
}

// One unit (or a surrogate pair, stepping `index` over its second half).
char* putCodePoint(const std::uint8_t* units, std::size_t& index, std::size_t count, char* out) {
    auto put = [&out](std::uint32_t byte) { *out++ = static_cast<char>(byte); };
    std::uint32_t unit = unitAt(units, index);
    if (unit < 0x80) {
        put(unit);
    } else if (unit < 0x800) {
        put(0xC0 | unit >> 6);
        put(0x80 | (unit & 0x3F));
    } else if (isSurrogatePair(units, index, count)) {
        // For example, D83D DE00 gives 0x10000 + (0x3D << 10 | 0x200) = 0x1F600, written as F0 9F
        // 98 80.
        std::uint32_t codePoint = 0x10000 + ((unit & 0x3FF) << 10 | (unitAt(units, index + 1) & 0x3FF));
        put(0xF0 | codePoint >> 18);
        put(0x80 | (codePoint >> 12 & 0x3F));
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
        ++index;
    } else {
        // A unit from 0xD800 to 0xDFFF that reaches here has no partner.
        if ((unit & 0xF800) == 0xD800) {
            unit = 0xFFFD;
        }
        put(0xE0 | unit >> 12);
        put(0x80 | (unit >> 6 & 0x3F));
        put(0x80 | (unit & 0x3F));
    }
    return out;
}

}  // namespace

std::optional<std::size_t> PropertyListUnicode::utf16Length(std::string_view text) {
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    std::size_t units = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // Returns nothing for any byte sequence that is not well-formed UTF-8; otherwise returns the
    // count of UTF-16 units. A word with no top bit set is eight ASCII bytes, and so eight units.
    for (std::size_t i = 0; i < text.size();) {
        if (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            if ((word & highBits) == 0) {
                units += 8;
                i += 8;
                continue;
            }
        }
        unsigned char lead = bytes[i];
        // Single ASCII bytes and two-byte sequences (the letters of Latin
        // scripts) first: they are most of what is not a run of ASCII.
        if (lead < 0x80) {
            ++units;
            ++i;
            continue;
        }
        // Leads 0xC0 and 0xC1 could only encode overlong forms, so this shortcut starts at 0xC2.
        // Everything else falls through to the full check below.
        if (lead >= 0xC2 && lead < 0xE0 && i + 1 < text.size() && (bytes[i + 1] & 0xC0) == 0x80) {
            ++units;
            i += 2;
            continue;
        }
        // Bytes 0x80 to 0xC1 are continuation bytes or overlong leads, and 0xF5 and above lie past
        // U+10FFFF, so length 0 refuses them.
        std::size_t length = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return std::nullopt;
            }
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((lead == 0xE0 && bytes[i + 1] < 0xA0) || (lead == 0xED && bytes[i + 1] > 0x9F) ||
            (lead == 0xF0 && bytes[i + 1] < 0x90) || (lead == 0xF4 && bytes[i + 1] > 0x8F)) {
            return std::nullopt;
        }
        // A four-byte sequence lies above U+FFFF and needs a surrogate pair; for example, F0 9F 98
        // 80 counts as 2 units.
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

// Runs of ASCII go eight bytes at a time.
std::uint8_t* PropertyListUnicode::putUTF16(std::uint8_t* at, std::string_view text) {
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // Decodes without checking continuation bytes or bounds, so `text` must be well-formed UTF-8
    // of the kind utf16Length accepts. `at` must have room for two bytes per unit.
    for (std::size_t i = 0; i < text.size();) {
        if (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            if ((word & highBits) == 0) {
                for (std::size_t k = 0; k < 8; ++k) {
                    at[2 * k] = 0;
                    at[2 * k + 1] = bytes[i + k];
                }
                at += 16;
                i += 8;
                continue;
            }
        }
        std::uint32_t lead = bytes[i];
        if (lead < 0x80) {
            at = putUnit(at, lead);
            i += 1;
        } else if (lead < 0xE0) {
            at = putUnit(at, (lead & 0x1F) << 6 | (bytes[i + 1] & 0x3F));
            i += 2;
        } else if (lead < 0xF0) {
            at = putUnit(at, (lead & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 | (bytes[i + 2] & 0x3F));
            i += 3;
        } else {
            std::uint32_t codePoint = (lead & 0x07) << 18 | (bytes[i + 1] & 0x3FU) << 12 | (bytes[i + 2] & 0x3FU) << 6 |
                                      (bytes[i + 3] & 0x3FU);
            // For example, U+1F600 leaves 0xF600, giving a high unit of 0xD800 | 0x3D = 0xD83D and
            // a low unit of 0xDC00 | 0x200 = 0xDE00.
            codePoint -= 0x10000;
            at = putUnit(at, 0xD800 | codePoint >> 10);
            at = putUnit(at, 0xDC00 | (codePoint & 0x3FF));
            i += 4;
        }
    }
    return at;
}

std::u16string PropertyListUnicode::replacedUTF16(std::string_view text) {
    // UTF-8 never takes fewer bytes than UTF-16 takes units.
    std::u16string units(text.size(), u'\0');
    std::int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // Ill-formed sequences become 0xFFFD instead of failing, and the number of substitutions is
    // not asked for.
    u_strFromUTF8WithSub(units.data(), static_cast<std::int32_t>(units.size()), &length, text.data(),
                         static_cast<std::int32_t>(text.size()), 0xFFFD, nullptr, &status);
    // On any ICU failure the result is empty rather than partial.
    units.resize(U_FAILURE(status) ? 0 : static_cast<std::size_t>(length));
    return units;
}

std::uint8_t* PropertyListUnicode::putUnits(std::uint8_t* at, const std::u16string& units) {
    for (char16_t unit : units) {
        at = putUnit(at, unit);
    }
    return at;
}

std::size_t PropertyListUnicode::utf8Length(const std::uint8_t* units, std::size_t count) {
    // Starts at one byte per unit and adds the extra bytes each unit needs. A surrogate pair is
    // two units plus 2 extra, so four bytes.
    std::size_t length = count;
    std::size_t i = 0;
    while (i + 4 <= count) {
        if (areFourASCIIUnits(units + 2 * i)) {
            i += 4;
            continue;
        }
        // A pair that straddles the group's end moves i one past it, and the loop condition allows
        // for that.
        for (std::size_t end = i + 4; i < end; ++i) {
            length += extraUTF8Bytes(units, i, count);
        }
    }
    for (; i < count; ++i) {
        length += extraUTF8Bytes(units, i, count);
    }
    return length;
}

char* PropertyListUnicode::putUTF8(const std::uint8_t* units, std::size_t count, char* out) {
    std::size_t i = 0;
    while (i + 4 <= count) {
        const std::uint8_t* four = units + 2 * i;
        if (areFourASCIIUnits(four)) {
            // The low byte of each unit is its ASCII character.
            out[0] = static_cast<char>(four[1]);
            out[1] = static_cast<char>(four[3]);
            out[2] = static_cast<char>(four[5]);
            out[3] = static_cast<char>(four[7]);
            out += 4;
            i += 4;
            continue;
        }
        for (std::size_t end = i + 4; i < end; ++i) {
            out = putCodePoint(units, i, count, out);
        }
    }
    // Handles the last one to three units, or all of them when there are fewer than four.
    for (; i < count; ++i) {
        out = putCodePoint(units, i, count, out);
    }
    return out;
}

}  // namespace platform
