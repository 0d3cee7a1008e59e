#include "Classes/blog/ArticleListLoader.h"

#include "Classes/feeds/RssObject.h"
#include "Classes/frontpage/StoredOrFetch.h"
#include "cacheModule/Cache.h"

ArticleListLoadResult ArticleListLoader::loadXMLData(const ArticleListLoad& load) {
    ArticleListLoadResult result;
    result.cache = Cache::withString(load.url);
    if (result.cache) {
        result.cache->cleanImages(load.title);
    }

    StoredOrFetch::Decision source = chooseSource(load, result.cache.get());
    // A stored copy that cannot be read is replaced by the feed.
    if (source == StoredOrFetch::Decision::storedCopy && !takeStoredList(load, result)) {
        source = StoredOrFetch::Decision::fetchReplacing;
    }
    if (source != StoredOrFetch::Decision::storedCopy) {
        readFeed(load, source == StoredOrFetch::Decision::fetchReplacing, result);
    }

    result.articleItems = ArticleItems::articlesWithStories(result.articleList, result.cache.get(), load.title);
    if (result.cache) {
        result.cache->cleanCacheWithType("xmlobject");
    }
    return result;
}

bool ArticleListLoader::takeStoredList(const ArticleListLoad& load, ArticleListLoadResult& result) {
    if (!result.cache || !result.cache->hasDataWithString(load.title)) {
        return false;
    }
    platform::Value stored = result.cache->getValue("object", load.title);
    if (!stored.isArray()) {
        return false;
    }
    result.articleList = std::move(stored);
    result.fromCache = true;
    return true;
}

StoredOrFetch::Decision ArticleListLoader::chooseSource(const ArticleListLoad& load, Cache* cache) {
    if (load.replaceStoredList) {
        return StoredOrFetch::Decision::fetchReplacing;
    }
    return StoredOrFetch::decide(cache, load.title, load.nodeObjectMaxAge);
}

void ArticleListLoader::readFeed(const ArticleListLoad& load, bool replacing, ArticleListLoadResult& result) {
    result.articles = std::make_shared<RssObject>(load.url, load.parent);
    result.articleList = platform::Value(result.articles->takeStories());
    if (result.articles->reportedError()) {
        // The reader has shown its alert. What it read before the break is
        // shown but never stored over the list; with nothing read, the stored
        // list is shown however old it is.
        if (result.articleList.empty()) {
            takeStoredList(load, result);
        }
        return;
    }
    if (result.articleList.empty() || !result.cache) {
        return;
    }
    // The reader collects no pictures: the thumbnails arrive row by row.
    const GXContentCache::Images images;
    // A list never stored before (its first load failed) is added, not replaced.
    if (replacing && result.cache->hasDataWithString(load.title)) {
        result.cache->updateCacheWithArray(result.articleList, load.title, images);
    } else {
        result.cache->addToCacheWithArray(result.articleList, load.title, images);
    }
}
