/*
 * Finds resource addresses in HTML by matching a regular expression by hand. find walks each "<"
 * and tries the three alternatives in table order, taking the first that matches, as alternation
 * does. matchAt places the attribute, addressFrom grows the address lazily up to a closing quote,
 * and endAfterQuote extends the greedy tail to the line's last ">". terminatorAt and lineEnd keep
 * every "." on one line. After a match the scan resumes at its end, so matches never overlap.
 */
#include "helpers/GXCache/PageResourceReferences.h"

#include <optional>

namespace {

struct Alternative {
    std::string_view tag;
    std::string_view attribute;
};

// Tag and attribute texts, in the pattern's alternation order.
constexpr Alternative alternatives[] = {{"<img", "src=\""}, {"<link", "href=\""}, {"<script", "src=\""}};

// Whether a line terminator starts at `at`: one byte, or U+0085, U+2028 and
// U+2029 in UTF-8.
bool terminatorAt(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    unsigned char first = byte(at);
    if (first == '\n' || first == '\v' || first == '\f' || first == '\r') {
        return true;
    }
    if (first == 0xC2) {
        return at + 1 < text.size() && byte(at + 1) == 0x85;
    }
    if (first == 0xE2) {
        return at + 2 < text.size() && byte(at + 1) == 0x80 && (byte(at + 2) == 0xA8 || byte(at + 2) == 0xA9);
    }
    return false;
}

// Index of the first terminator at or after `from`, or the text's size when the line runs to the
// end.
std::size_t lineEnd(std::string_view text, std::size_t from) {
    for (std::size_t at = from; at < text.size(); ++at) {
        if (terminatorAt(text, at)) {
            return at;
        }
    }
    return text.size();
}

// addressStart and addressEnd bound the captured address; end is one past the matched ">", where
// find resumes.
struct Match {
    std::size_t addressStart;
    std::size_t addressEnd;
    std::size_t end;
};

// `".*>` after the address: the match ends after the last ">" of the line.
std::optional<std::size_t> endAfterQuote(std::string_view text, std::size_t quote) {
    std::size_t close = lineEnd(text, quote + 1);
    // The ">" must lie after the quote and before the terminator, so the search covers only the
    // prefix up to `close` and finds the last ">" on that line.
    std::size_t last = text.substr(0, close).rfind('>');
    if (last == std::string_view::npos || last <= quote) {
        return std::nullopt;
    }
    return last + 1;
}

// `((.|\n)*?)".*>` from `start`: the first closing quote after which the
// rest matches.
std::optional<Match> addressFrom(std::string_view text, std::size_t start) {
    for (std::size_t at = start; at < text.size(); ++at) {
        if (text[at] == '"') {
            if (std::optional<std::size_t> end = endAfterQuote(text, at)) {
                return Match{start, at, *end};
            }
        } else if (text[at] != '\n' && terminatorAt(text, at)) {
            break;
        }
    }
    return std::nullopt;
}

// One alternative at `at`: the greedy `.*` before the attribute tries the
// line's last occurrence first.
std::optional<Match> matchAt(std::string_view text, std::size_t at, const Alternative& alternative) {
    if (text.substr(at, alternative.tag.size()) != alternative.tag) {
        return std::nullopt;
    }
    std::size_t afterTag = at + alternative.tag.size();
    std::size_t end = lineEnd(text, afterTag);
    // The attribute must fit between the tag's end and the line end.
    if (end - afterTag < alternative.attribute.size()) {
        return std::nullopt;
    }
    // This is the latest start at which the attribute still ends before the terminator. For "<img
    // src=\"a.png\">" at 0: afterTag 4, end 17, candidate 12, rfind gives 5, the address runs from
    // 10 to the quote at 15, and the ">" at 16 makes end 17.
    std::size_t candidate = end - alternative.attribute.size();
    while (true) {
        candidate = text.rfind(alternative.attribute, candidate);
        if (candidate == std::string_view::npos || candidate < afterTag) {
            return std::nullopt;
        }
        if (std::optional<Match> match = addressFrom(text, candidate + alternative.attribute.size())) {
            return match;
        }
        // Stops here so the decrement never moves before the tag's end.
        if (candidate == afterTag) {
            return std::nullopt;
        }
        --candidate;
    }
}

}  // namespace

std::vector<std::string> PageResourceReferences::find(std::string_view html) {
    std::vector<std::string> found;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string_view::npos) {
        std::optional<Match> match;
        for (const Alternative& alternative : alternatives) {
            if ((match = matchAt(html, at, alternative))) {
                break;
            }
        }
        if (!match) {
            // No alternative matched at this "<", so the scan moves one byte on.
            ++at;
            continue;
        }
        found.emplace_back(html.substr(match->addressStart, match->addressEnd - match->addressStart));
        at = match->end;
    }
    return found;
}
