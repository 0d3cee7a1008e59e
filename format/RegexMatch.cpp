/*
 * Bounds-checked access to a match's group ranges and texts; an index past the last group gives
 * nothing or an empty string.
 */
#include "format/RegexMatch.h"

namespace format {

std::optional<TextRange> RegexMatch::range(std::size_t group) const {
    return group < _ranges.size() ? _ranges[group] : std::nullopt;
}

const std::string& RegexMatch::group(std::size_t index) const {
    static const std::string none;
    return index < _texts.size() ? _texts[index] : none;
}

}  // namespace format
