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
    std::string title;               // the list's title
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
    bool hasStoredList = false;    // a stored list was found (and is in articleItems when fromCache)
    bool storedListIsOld = false;  // older than "nodeObjectMaxAge": worth asking the server
    std::int64_t storedAt = 0;     // when the stored list was written, seconds since 1970
    bool feedFailed = false;       // the feed was asked for and could not be read whole
};

// One load of an article list, run on the list's own queue: the stored copy
// or the feed as `StoredOrFetch` decides with "nodeObjectMaxAge" (Refresh
// always reads the feed); the feed is stored under the list's object name
// (`objectNameForTitle`) when it has any story and was read whole. A feed
// that fails never replaces the stored list: what was read before a break is
// shown, and with nothing read the stored list is shown however old. Old
// stored documents are cleaned out only after the feed was read whole, and
// never those a screen shows (`ShownDocuments`). Touches nothing of the
// screen: the result goes back to the main thread whole.
class ArticleListLoader {
public:
    static ArticleListLoadResult loadXMLData(const ArticleListLoad& load);
    // The stored list alone, however old, without asking the server: what a
    // list shows at once while its feed is read.
    static ArticleListLoadResult loadStoredList(const ArticleListLoad& load);

    // The name a list's stories and pictures are stored under. Lists, clip
    // lists and front pages each have names of their own, so that a category
    // titled like a front page never reads or replaces that page's document.
    static std::string objectNameForTitle(const std::string& title);
    static constexpr const char* objectNamePrefix = "articles_";

private:
    static std::shared_ptr<Cache> openCache(const ArticleListLoad& load);
    // A list stored under its bare title (as lists once were) moves to its
    // object name, unless that name is a document a screen shows or is not a
    // list of stories.
    static void adoptListStoredUnderTitle(const ArticleListLoad& load, Cache& cache);
    static StoredOrFetch::Decision chooseSource(const ArticleListLoad& load, Cache* cache);
    // The stories read, stored when the feed was read whole.
    static platform::Value readFeed(const ArticleListLoad& load, bool replacing, ArticleListLoadResult& result);
    // The stored list; none when it cannot be read.
    static std::optional<platform::Value> takeStoredList(const ArticleListLoad& load, ArticleListLoadResult& result);
    static void cleanOldDocuments(const ArticleListLoad& load, Cache& cache);
};
