#pragma once

#include <string>

#include "platform/foundation/Value.h"

class ArticleFrontPageParser;

// Whether a document read as a front page (Blog, Video, Programs) is one. The
// front-page reader knows its elements wherever they stand, so a well-formed
// document of another kind (an RSS feed, a web page) reads as a front page of
// untitled rows or of none; taken, it would replace the stored front page.
// A front page:
// - has one of the front pages' root elements, "forside", "video" or
//   "ondemand" (all three share one format);
// - holds at least one headline with a title and a link, or one category
//   with a name and a feed address.
class FrontPageKind {
public:
    static bool isFrontPage(const ArticleFrontPageParser& reader);

    static bool isFrontPageRoot(const std::string& elementName);
    // A headline or category dictionary as the front-page reader gives it.
    static bool isCompleteHeadline(const platform::Value& headline);
    static bool isCompleteCategory(const platform::Value& category);
};
