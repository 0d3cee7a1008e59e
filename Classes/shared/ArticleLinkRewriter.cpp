/*
 * Rewrites an article link by applying the tab's literal search-and-replace rules one after
 * another, trimming surrounding white space, then appending the tab's iPhone parameter when one is
 * defined.
 */
#include "Classes/shared/ArticleLinkRewriter.h"

#include "helpers/GXStringAdditions.h"

std::string ArticleLinkRewriter::replaceOccurrences(const std::string& text, const std::string& search,
                                                    const std::string& replacement) {
    if (search.empty()) {
        return text;
    }
    std::string result;
    std::size_t start = 0;
    // Each search resumes after the previous match, so inserted text is never searched again:
    // replacing "aa" with "a" in "aaaa" gives "aa", not "a".
    for (std::size_t found = text.find(search); found != std::string::npos; found = text.find(search, start)) {
        result.append(text, start, found - start);
        result += replacement;
        start = found + search.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

std::string ArticleLinkRewriter::rewriteLink(const std::string& link, const platform::Value& articleDefines) {
    std::string address = link;
    for (const auto& rule : articleDefines["URLRewriteRules"].arrayRef()) {
        address = replaceOccurrences(address, rule["search"].string(), rule["replace"].string());
    }
    // Trimming comes after the rules but before the parameter, so the parameter is appended
    // exactly as stored.
    address = GXStringAdditions::stringByTrimmingWhitespaceAndNewlines(address);
    if (articleDefines.has("iPhoneParameter")) {
        address += articleDefines["iPhoneParameter"].string();
    }
    return address;
}
