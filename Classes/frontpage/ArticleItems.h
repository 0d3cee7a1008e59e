#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class Cache;
struct Article;

// The records the article screens show, made from story dictionaries. A
// record gets its thumbnail at once when the picture is already stored in
// the screen's image folder, so a list read from the cache shows its
// pictures without the network.
class ArticleItems {
public:
    using Articles = std::vector<std::shared_ptr<Article>>;

    static std::shared_ptr<Article> articleWithStory(const platform::Value& story, const Cache* cache,
                                                     const std::string& folder);
    static Articles articlesWithStories(const platform::Value& stories, const Cache* cache, const std::string& folder);

    // Where the cache keeps the picture `filename` of `folder`.
    static std::string storedImagePath(const std::string& filename, const std::string& folder);
};
