/*
 * Turns a page's address, and the texts its scripts return, into what the article screen shares.
 * The functions are static and keep no state.
 */
#include "Classes/news/WebArticleSharing.h"

#include <charconv>

#include "format/Regex.h"
#include "helpers/GXStringAdditions.h"

std::optional<WebArticleSharing::Link> WebArticleSharing::linkFor(const std::string& pageAddress,
                                                                  const std::string& domain,
                                                                  const std::string& mainWebHost) {
    // The domain test is a substring search over the whole address, so the domain may match
    // anywhere in it.
    if (domain.empty() || pageAddress.find(domain) == std::string::npos) {
        return std::nullopt;
    }
    static const format::Regex articlePage = format::Regex::compile("-(\\d*).html\\?wf=iphoneApp$");
    if (auto number = articlePage.firstCapture(pageAddress)) {
        return Link{*number, "http://" + mainWebHost + "/a/" + *number};
    }
    return Link{"", pageAddress};
}

std::string WebArticleSharing::titleOfPage(const std::string& documentTitle) {
    // When there is no "&nbsp;", find gives npos and substr keeps the whole title.
    return GXStringAdditions::ltrim(documentTitle.substr(0, documentTitle.find("&nbsp;")));
}

std::string WebArticleSharing::cleaned(const std::string& text) {
    std::string tidy = GXStringAdditions::stringByStrippingTags(
        GXStringAdditions::stringByRemovingNewLinesAndWhitespace(text));
    std::string single;
    for (std::size_t at = 0; at < tidy.size(); ++at) {
        single += tidy[at];
        // When a space is followed by another, the second is skipped, so "a  b" becomes "a b".
        if (tidy[at] == ' ' && at + 1 < tidy.size() && tidy[at + 1] == ' ') {
            ++at;
        }
    }
    return single;
}

long long WebArticleSharing::numberOf(const std::string& articleNumber) {
    long long number = 0;
    auto [end, error] = std::from_chars(articleNumber.data(), articleNumber.data() + articleNumber.size(), number);
    // from_chars fails on empty text, on a leading non-digit and on values beyond long long; each
    // of these gives 0.
    return error == std::errc() ? number : 0;
}
