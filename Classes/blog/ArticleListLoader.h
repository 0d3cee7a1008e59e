#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Classes/frontpage/ArticleItems.h"
#include "Classes/frontpage/StoredOrFetch.h"
#include "platform/foundation/Value.h"

class Cache;
class RssObject;
class RssObjectParent;

// What one load of an article list asks for.
struct ArticleListLoad {
    std::string url;                 // the feed
    std::string title;               // the list's title: the stored list's name and image folder
    bool replaceStoredList = false;  // Refresh: read the feed whatever is stored
    std::int64_t nodeObjectMaxAge = 0;
    std::weak_ptr<RssObjectParent> parent;  // told (on the main thread) when the feed cannot be read
};

// What it gives back.
struct ArticleListLoadResult {
    std::shared_ptr<Cache> cache;         // made for this load; none when the database cannot be opened
    std::shared_ptr<RssObject> articles;  // the reader, when the feed was read
    ArticleItems::Articles articleItems;  // the list's stories, in order
    bool fromCache = false;
};

// One load of an article list, run on the list's own queue: the stored copy
// or the feed as `StoredOrFetch` decides with "nodeObjectMaxAge" (Refresh
// always reads the feed); the feed is stored under the list's title
// when it has any story and was read whole. A feed that fails never replaces
// the stored list: what was read before a break is shown, and with nothing
// read the stored list is shown however old. Stale stored lists of every screen are cleaned out
// afterwards. Touches nothing of the screen: the result goes back to the main
// thread whole.
class ArticleListLoader {
public:
    static ArticleListLoadResult loadXMLData(const ArticleListLoad& load);

private:
    static StoredOrFetch::Decision chooseSource(const ArticleListLoad& load, Cache* cache);
    // The stories read, stored when the feed was read whole.
    static platform::Value readFeed(const ArticleListLoad& load, bool replacing, ArticleListLoadResult& result);
    // The stored list; none when it cannot be read.
    static std::optional<platform::Value> takeStoredList(const ArticleListLoad& load, ArticleListLoadResult& result);
};
