#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class Cache;
struct Article;
struct Story;

// The records the article screens show, made from stories. A
// record gets its thumbnail at once when the picture is already stored in
// the screen's image folder, so a list read from the cache shows its
// pictures without the network.
class ArticleItems {
public:
    using Articles = std::vector<std::shared_ptr<Article>>;

    static Articles articlesWithStories(const std::vector<Story>& stories, const Cache* cache,
                                        const std::string& folder);

    // Where the cache keeps the picture `filename` of `folder`.
    static std::string storedImagePath(const std::string& filename, const std::string& folder);
};
