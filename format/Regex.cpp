/*
 * Wraps ICU's RegexPattern so that a Regex holds only its pattern and options until a search,
 * isValid or error first needs the compiled form. Compiled keeps the pattern, a once_flag and the
 * outcome; copies of a Regex share one Compiled, and call_once makes compilation happen once even
 * when several threads ask at the same time. Searches run through Search, which points ICU at the
 * UTF-8 bytes through a UText so ranges come back as byte offsets, while replaceAll converts to
 * UTF-16 and back. An invalid Regex finds nothing, and replaceAll then returns the text unchanged.
 */
#include "format/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <mutex>

namespace format {

// The pattern is compiled by the first search that needs it, once for every
// copy: an expression a screen keeps for a tap that may never come costs
// nothing until then.
struct Regex::Compiled {
    std::string pattern;
    std::uint32_t options = 0;

    // Compiles on the first call; gives null from then on when compilation failed.
    const icu::RegexPattern* regex() const {
        std::call_once(_once, [this] { compile(); });
        return _regex.get();
    }
    const std::string& error() const {
        // Calls regex() first so compile() has filled _error before it is read; it stays empty
        // after a successful compile.
        regex();
        return _error;
    }

private:
    void compile() const;

    // Mutable because compilation happens inside const accessors; call_once makes these writes
    // visible to every later caller.
    mutable std::once_flag _once;
    mutable std::string _error;
    mutable std::unique_ptr<icu::RegexPattern> _regex;
};

namespace {

const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

// Only the three Option bits are mapped to ICU flags; any other bits are ignored.
std::uint32_t icuFlags(std::uint32_t options) {
    std::uint32_t flags = 0;
    if (options & Regex::CaseInsensitive) {
        flags |= UREGEX_CASE_INSENSITIVE;
    }
    if (options & Regex::DotMatchesLineSeparators) {
        flags |= UREGEX_DOTALL;
    }
    if (options & Regex::AnchorsMatchLines) {
        flags |= UREGEX_MULTILINE;
    }
    return flags;
}

// The ICU status name, then " at offset N" when ICU reported a position in the pattern.
std::string describeCompileFailure(UErrorCode status, const UParseError& where) {
    std::string reason = u_errorName(status);
    if (where.offset >= 0) {
        reason += " at offset " + std::to_string(where.offset);
    }
    return reason;
}

// A matcher walking over one UTF-8 text. ICU reads the bytes in place through
// a UText, so its native indexes are byte offsets into `text`.
class Search {
public:
    // On any failure _matcher stays null, so next() reports no match.
    Search(const icu::RegexPattern& pattern, std::string_view text) : _text(text) {
        UErrorCode status = U_ZERO_ERROR;
        _input = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
        if (U_FAILURE(status)) {
            return;
        }
        _matcher.reset(pattern.matcher(status));
        if (U_FAILURE(status)) {
            _matcher.reset();
            return;
        }
        _matcher->reset(_input);
    }
    ~Search() {
        // The matcher is released before the UText it reads is closed.
        _matcher.reset();
        utext_close(_input);
    }
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // A failure inside the engine (its backtracking limit, say) ends the search.
    bool next() {
        if (!_matcher) {
            return false;
        }
        // Each find continues from the end of the previous match.
        UErrorCode status = U_ZERO_ERROR;
        bool found = _matcher->find(status);
        return found && U_SUCCESS(status);
    }

    std::optional<TextRange> groupRange(int group) const {
        UErrorCode status = U_ZERO_ERROR;
        // ICU reports -1 for a group that took no part in the match, which becomes nothing here;
        // for "(a)|b" matching "b", group 1 has no range.
        int64_t start = _matcher->start64(group, status);
        int64_t end = _matcher->end64(group, status);
        if (U_FAILURE(status) || start < 0 || end < start) {
            return std::nullopt;
        }
        return TextRange{static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
    }

    // Group 0 (the whole match) followed by each capture group; a group with no range gets an
    // empty text.
    RegexMatch currentMatch() const {
        int groups = _matcher->groupCount();
        std::vector<std::optional<TextRange>> ranges;
        std::vector<std::string> texts;
        ranges.reserve(groups + 1);
        texts.reserve(groups + 1);
        for (int group = 0; group <= groups; ++group) {
            std::optional<TextRange> range = groupRange(group);
            ranges.push_back(range);
            texts.emplace_back(range ? _text.substr(range->location, range->length) : std::string_view());
        }
        return RegexMatch(std::move(ranges), std::move(texts));
    }

private:
    std::string_view _text;
    UText* _input = nullptr;
    std::unique_ptr<icu::RegexMatcher> _matcher;
};

}  // namespace

Regex::Regex() = default;

void Regex::Compiled::compile() const {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    // The pattern is converted from UTF-8 to ICU's UTF-16 before compiling.
    icu::UnicodeString source = icu::UnicodeString::fromUTF8(
        icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size())));
    _regex.reset(icu::RegexPattern::compile(source, icuFlags(options), where, status));
    // A failed compile leaves _regex null, which is what isValid and every search test.
    if (U_FAILURE(status) || !_regex) {
        _regex.reset();
        _error = describeCompileFailure(status, where);
    }
}

// Only stores the pattern and options; ICU is not called until the compiled form is first needed.
Regex Regex::compile(std::string_view pattern, std::uint32_t options) {
    auto compiled = std::make_shared<Compiled>();
    compiled->pattern = std::string(pattern);
    compiled->options = options;
    Regex regex;
    regex._compiled = std::move(compiled);
    return regex;
}

// A default-constructed Regex has no Compiled and so is never valid.
bool Regex::isValid() const { return _compiled && _compiled->regex(); }

const std::string& Regex::error() const {
    if (!_compiled) {
        static const std::string notCompiled = "no pattern";
        return notCompiled;
    }
    return _compiled->error();
}

const std::string& Regex::pattern() const { return _compiled ? _compiled->pattern : emptyText(); }

std::size_t Regex::numberOfCaptureGroups() const {
    if (!isValid()) {
        return 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    // The group count is read from a matcher made just for this; an invalid Regex gives 0.
    std::unique_ptr<icu::RegexMatcher> matcher(_compiled->regex()->matcher(status));
    return U_SUCCESS(status) ? static_cast<std::size_t>(matcher->groupCount()) : 0;
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const {
    if (!isValid()) {
        return std::nullopt;
    }
    Search search(*_compiled->regex(), text);
    if (!search.next()) {
        return std::nullopt;
    }
    return search.currentMatch();
}

std::vector<RegexMatch> Regex::matches(std::string_view text) const {
    std::vector<RegexMatch> found;
    if (!isValid()) {
        return found;
    }
    Search search(*_compiled->regex(), text);
    while (search.next()) {
        found.push_back(search.currentMatch());
    }
    return found;
}

std::optional<std::string> Regex::firstCapture(std::string_view text, std::size_t group) const {
    std::optional<RegexMatch> match = firstMatch(text);
    // numberOfRanges counts group 0 as well, so a pattern with 2 groups accepts indexes 0 to 2. A
    // group that took no part gives an empty string rather than nothing.
    if (!match || group >= match->numberOfRanges()) {
        return std::nullopt;
    }
    return match->group(group);
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
    if (!isValid()) {
        return std::string(text);
    }
    UErrorCode status = U_ZERO_ERROR;
    // The whole text and the replacement are converted to UTF-16 for ICU's replaceAll, which
    // expands "$n" and backslash escapes; any failure returns the text unchanged.
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString with = icu::UnicodeString::fromUTF8(
        icu::StringPiece(replacement.data(), static_cast<int32_t>(replacement.size())));
    std::unique_ptr<icu::RegexMatcher> matcher(_compiled->regex()->matcher(input, status));
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    icu::UnicodeString replaced = matcher->replaceAll(with, status);
    if (U_FAILURE(status)) {
        return std::string(text);
    }
    std::string output;
    replaced.toUTF8String(output);
    return output;
}

// With "," on "a,b,": the separators at 1 and 3 give "a" and "b", then the tail after 4 gives "",
// so three pieces. An invalid Regex finds no matches and gives the whole text.
std::vector<std::string> Regex::split(std::string_view text) const {
    std::vector<std::string> pieces;
    std::size_t pieceStart = 0;
    for (const RegexMatch& match : matches(text)) {
        // Group 0 is the whole match, the separator being cut out.
        TextRange separator = *match.range(0);
        if (separator.length == 0) {
            continue;  // an empty match separates nothing
        }
        pieces.emplace_back(text.substr(pieceStart, separator.location - pieceStart));
        // The next piece starts just past this separator.
        pieceStart = separator.end();
    }
    pieces.emplace_back(text.substr(pieceStart));
    return pieces;
}

}  // namespace format
