#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Classes/frontpage/ArticleItems.h"
#include "platform/foundation/Value.h"

namespace platform {
class ViewController;
}

// What the article screens hand the article page when a story is opened.
struct ArticlePageArguments {
    std::string url;                     // the story's link, rewritten for the application
    ArticleItems::Articles articleList;  // the stories it was opened from
    int articleAtIndex = 0;
    std::string subject;     // the story's title
    std::string content;     // its summary
    std::string imagePath;   // its picture address, or empty
    platform::Value pageId;  // its guid as a number, or none
    std::string category;    // the list's title or the front page's header
    platform::Value articleDefines;
    std::string itemCategory;
};

// The one place where the article screens make the article page.
class ArticlePageOpening {
public:
    static std::shared_ptr<platform::ViewController> articlePage(const ArticlePageArguments& arguments);

    // Tests of the opening screens may make a stand-in instead; an empty maker
    // restores the article page.
    using PageMaker = std::function<std::shared_ptr<platform::ViewController>(const ArticlePageArguments&)>;
    static void setPageMakerForTesting(PageMaker maker);

    // The article page's arguments for story `index` of `stories`: the link
    // rewritten by the module's rules, the guid as a number, the picture
    // address (or empty).
    static ArticlePageArguments pageArguments(const ArticleItems::Articles& stories, int index,
                                              const platform::Value& articleDefines, const std::string& category,
                                              const std::string& itemCategory);

    // A guid read as a plain number ("77100" → 77100, "7.5" → 7.5); none for
    // anything that is not a number as a whole.
    static platform::Value pageIdFromGuid(const std::string& guid);
};
