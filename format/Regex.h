#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/RegexMatch.h"

namespace format {

// A compiled regular expression in ICU syntax, matched against UTF-8 text.
// Ranges are byte offsets into that text.
//
// A pattern that does not compile gives a Regex that is not valid: error()
// says why, and every search on it finds nothing. ICU compiles the pattern
// when it is first asked for (a search, isValid, error), not in compile().
// A Regex is an immutable value; copies share the compiled pattern and may be
// used from
// several threads at once.
class Regex {
public:
    enum Option : std::uint32_t {
        CaseInsensitive = 1 << 0,
        DotMatchesLineSeparators = 1 << 1,
        AnchorsMatchLines = 1 << 2,
    };

    Regex();  // not valid: matches nothing
    static Regex compile(std::string_view pattern, std::uint32_t options = 0);

    bool isValid() const;
    const std::string& error() const;  // empty when valid
    const std::string& pattern() const;
    std::size_t numberOfCaptureGroups() const;

    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    std::vector<RegexMatch> matches(std::string_view text) const;
    bool isMatchedIn(std::string_view text) const { return firstMatch(text).has_value(); }
    std::size_t numberOfMatches(std::string_view text) const { return matches(text).size(); }

    // The text of `group` in the first match; nothing when there is no match.
    std::optional<std::string> firstCapture(std::string_view text, std::size_t group = 1) const;

    // Every match replaced by `replacement`, where "$1" stands for a group's
    // text and "\$" for a dollar sign. The text itself when nothing matches or
    // the Regex is not valid.
    std::string replaceAll(std::string_view text, std::string_view replacement) const;

    // The pieces between matches; the whole text as one piece when nothing matches.
    std::vector<std::string> split(std::string_view text) const;

    struct Compiled;

private:
    std::shared_ptr<const Compiled> _compiled;
};

}  // namespace format
