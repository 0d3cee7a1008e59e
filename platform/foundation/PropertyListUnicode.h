#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The text conversions of binary property lists: UTF-8 text to and from the
// big-endian UTF-16 units the format keeps text beyond ASCII in.
class PropertyListUnicode {
public:
    // The number of UTF-16 units of well-formed UTF-8 text; none when the
    // text holds a byte sequence that is no UTF-8 (overlong forms,
    // surrogates and code points past U+10FFFF included).
    static std::optional<std::size_t> utf16Length(std::string_view text);
    // Well-formed UTF-8 (see utf16Length) as big-endian units at `at`; where
    // they end.
    static std::uint8_t* putUTF16(std::uint8_t* at, std::string_view text);
    // Text that is no UTF-8 as UTF-16 units, with ICU's rules for replacing
    // what is no UTF-8 with U+FFFD.
    static std::u16string replacedUTF16(std::string_view text);
    static std::uint8_t* putUnits(std::uint8_t* at, const std::u16string& units);

    // The UTF-8 length of `count` big-endian UTF-16 units, and the units as
    // UTF-8 at `out` (where it ends). A surrogate without its other half
    // becomes U+FFFD, as ICU converts it.
    static std::size_t utf8Length(const std::uint8_t* units, std::size_t count);
    static char* putUTF8(const std::uint8_t* units, std::size_t count, char* out);
};

}  // namespace platform
