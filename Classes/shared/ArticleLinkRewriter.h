#pragma once

#include <string>

#include "platform/foundation/Value.h"

// Turns an article's link into the address the article screens open, by the
// tab dictionary's "URLRewriteRules" (literal replacements, applied in their
// order, each to the result of the one before) and "iPhoneParameter"
// (appended after surrounding white space is trimmed).
class ArticleLinkRewriter {
public:
    static std::string rewriteLink(const std::string& link, const platform::Value& articleDefines);

    // Every literal occurrence of `search` replaced, left to right; an empty
    // `search` changes nothing.
    static std::string replaceOccurrences(const std::string& text, const std::string& search,
                                          const std::string& replacement);
};
