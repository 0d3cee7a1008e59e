#pragma once

#include <cstddef>
#include <string_view>

// The 252 named character references of HTML 4.01 ("nbsp", "aring", "euro", ...)
// and the code points they stand for. The table is generated, see
// scripts/generate-named-character-references.
class GXNamedCharacterReferences {
public:
    static constexpr int count = 252;

    // The code point of the reference called `name` (without "&" and ";"),
    // 0 when there is no such reference. Names are case-sensitive.
    static char32_t codePointForName(std::string_view name);

    // The longest name in the table, so a decoder knows how far to look for ";".
    static std::size_t longestNameLength();
};
