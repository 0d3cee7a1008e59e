/*
 * Looks up HTML named character references by binary search in a compile-time table that is
 * included from a generated file. Compile-time checks tie the table's size to the header's count
 * and require strict name order, which lower_bound depends on.
 */
#include "helpers/GXNamedCharacterReferences.h"

#include <algorithm>
#include <iterator>

namespace {

struct NamedReference {
    std::string_view name;
    char32_t codePoint;
};

constexpr NamedReference references[] = {
#include "helpers/GXNamedCharacterReferences.inc"
};

static_assert(std::size(references) == GXNamedCharacterReferences::count);

constexpr bool sortedByName() {
    for (std::size_t i = 1; i < std::size(references); ++i) {
        if (!(references[i - 1].name < references[i].name)) {
            return false;
        }
    }
    return true;
}
// Strict order also rules out duplicate names.
static_assert(sortedByName(), "the generated table must be sorted by name");

constexpr std::size_t computeLongestNameLength() {
    std::size_t longest = 0;
    for (const auto& reference : references) {
        longest = std::max(longest, reference.name.size());
    }
    return longest;
}

}  // namespace

char32_t GXNamedCharacterReferences::codePointForName(std::string_view name) {
    auto found = std::lower_bound(
        std::begin(references), std::end(references), name,
        [](const NamedReference& reference, std::string_view key) { return reference.name < key; });
    // lower_bound gives the first name not below the key; a prefix such as "am" can land on a
    // longer name, which the equality test rejects.
    if (found == std::end(references) || found->name != name) {
        // 0 stands for not found.
        return 0;
    }
    return found->codePoint;
}

std::size_t GXNamedCharacterReferences::longestNameLength() {
    // Computed once, at compile time.
    static constexpr std::size_t longest = computeLongestNameLength();
    return longest;
}
