/*
 * Builds the article page for a chosen story. pageArguments collects the story's rewritten link,
 * title, summary, picture address and a page id taken from its guid, and articlePage turns those
 * arguments into a view controller. A single function-local maker, replaced through
 * setPageMakerForTesting, is used whenever it is set. Otherwise an ArticleViewController is made
 * from the arguments. pageIdFromGuid tries the guid as a whole integer first, then as a
 * fixed-notation decimal.
 */
#include "Classes/blog/ArticlePageOpening.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "Classes/blog/ArticleViewController.h"
#include "Classes/feeds/Article.h"
#include "Classes/shared/ArticleLinkRewriter.h"

namespace {
// The maker is a function-local static, so it is built on first use whatever order files are
// initialised in; it starts empty.
ArticlePageOpening::PageMaker& pageMaker() {
    static ArticlePageOpening::PageMaker maker;
    return maker;
}
}  // namespace

std::shared_ptr<platform::ViewController> ArticlePageOpening::articlePage(const ArticlePageArguments& a) {
    // An empty std::function tests false, so the ArticleViewController path runs until a maker has
    // been set.
    if (pageMaker()) {
        return pageMaker()(a);
    }
    return std::make_shared<ArticleViewController>(a.url, a.articleList, a.articleAtIndex, a.subject, a.content,
                                                   a.imagePath, a.pageId, a.category, a.articleDefines, a.itemCategory);
}

void ArticlePageOpening::setPageMakerForTesting(PageMaker maker) { pageMaker() = std::move(maker); }

ArticlePageArguments ArticlePageOpening::pageArguments(const ArticleItems::Articles& stories, int index,
                                                       const platform::Value& articleDefines,
                                                       const std::string& category, const std::string& itemCategory) {
    // `index` must be within `stories` and point to a non-null entry; nothing here checks either.
    const Article& story = *stories[index];
    ArticlePageArguments arguments;
    arguments.url = ArticleLinkRewriter::rewriteLink(story.link, articleDefines);
    arguments.articleList = stories;
    arguments.articleAtIndex = index;
    arguments.subject = story.title;
    arguments.content = story.summary;
    arguments.imagePath = story.imageURLString;
    // A story without a guid passes "", which pageIdFromGuid turns into an empty Value.
    arguments.pageId = pageIdFromGuid(story.guid.value_or(""));
    arguments.category = category;
    arguments.articleDefines = articleDefines;
    arguments.itemCategory = itemCategory;
    return arguments;
}

platform::Value ArticlePageOpening::pageIdFromGuid(const std::string& guid) {
    const char* begin = guid.data();
    const char* end = begin + guid.size();
    if (guid.empty()) {
        return {};
    }
    std::int64_t whole = 0;
    // The integer parse must use the whole string: "77100" gives 77100, while "7.5" stops at '.',
    // so last != end and the decimal parse is tried. A value beyond int64 gives
    // result_out_of_range and also falls through.
    if (auto [last, error] = std::from_chars(begin, end, whole); error == std::errc() && last == end) {
        return platform::Value(static_cast<long long>(whole));
    }
    double number = 0;
    // Fixed format accepts no exponent, so "1e3" stops at 'e' and yields none. isfinite keeps out
    // the "inf" and "nan" that from_chars accepts.
    if (auto [last, error] = std::from_chars(begin, end, number, std::chars_format::fixed);
        error == std::errc() && last == end && std::isfinite(number)) {
        return platform::Value(number);
    }
    return {};
}
