/*
 * Decides whether a parsed document is a front page. Its root element must be one of three names,
 * and at least one headline must have a title and a link, or at least one category a name and a
 * feed address. Categories are only checked when no headline qualifies.
 */
#include "Classes/frontpage/FrontPageKind.h"

#include <algorithm>
#include <array>

#include "Classes/frontpage/ArticleFrontPageParser.h"

using namespace platform;

namespace {

constexpr std::array<const char*, 3> frontPageRoots = {"forside", "video", "ondemand"};

// Only non-empty text counts.
bool hasText(const Value& entry, const char* key) { return !entry[key].string().empty(); }

// Stops at the first entry that passes; with no entries the result is false.
bool anyOf(const Value& entries, bool (*complete)(const Value&)) {
    for (std::size_t index = 0; index < entries.count(); ++index) {
        if (complete(entries[index])) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool FrontPageKind::isFrontPage(const ArticleFrontPageParser& reader) {
    return isFrontPageRoot(reader.rootElement()) &&
           (anyOf(reader.headlines(), &isCompleteHeadline) || anyOf(reader.categories(), &isCompleteCategory));
}

bool FrontPageKind::isFrontPageRoot(const std::string& elementName) {
    // An exact, case-sensitive match against the three root names.
    return std::find(frontPageRoots.begin(), frontPageRoots.end(), elementName) != frontPageRoots.end();
}

bool FrontPageKind::isCompleteHeadline(const Value& headline) {
    return hasText(headline, "title") && hasText(headline, "link");
}

bool FrontPageKind::isCompleteCategory(const Value& category) {
    return hasText(category, "cat_name") && hasText(category, "cat_url");
}
