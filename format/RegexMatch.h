#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace format {

// A stretch of UTF-8 text: a byte offset and a length in bytes.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

// One match of a regular expression: group 0 is the whole match, groups
// 1...n the capture groups in the order of their opening parentheses. A group
// that took no part in the match has no range and reads as the empty string.
class RegexMatch {
public:
    RegexMatch() = default;
    RegexMatch(std::vector<std::optional<TextRange>> ranges, std::vector<std::string> texts)
        : _ranges(std::move(ranges)), _texts(std::move(texts)) {}

    std::size_t numberOfRanges() const { return _ranges.size(); }  // capture groups + 1
    std::optional<TextRange> range(std::size_t group = 0) const;
    bool didParticipate(std::size_t group) const { return range(group).has_value(); }
    const std::string& group(std::size_t index = 0) const;
    const std::vector<std::string>& groups() const { return _texts; }

private:
    std::vector<std::optional<TextRange>> _ranges;
    std::vector<std::string> _texts;
};

}  // namespace format
