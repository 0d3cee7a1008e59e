#include "Classes/blog/ArticleListLoader.h"

#include "Classes/feeds/RssObject.h"
#include "Classes/feeds/Story.h"
#include "Classes/frontpage/StoredOrFetch.h"
#include "cacheModule/Cache.h"

ArticleListLoadResult ArticleListLoader::loadXMLData(const ArticleListLoad& load) {
    ArticleListLoadResult result;
    result.cache = Cache::withString(load.url);
    if (result.cache) {
        result.cache->cleanImages(load.title);
    }

    StoredOrFetch::Decision source = chooseSource(load, result.cache.get());
    std::optional<platform::Value> stories;
    if (source == StoredOrFetch::Decision::storedCopy) {
        stories = takeStoredList(load, result);
    }
    // A stored copy that cannot be read is replaced by the feed.
    if (!stories) {
        stories = readFeed(load, source != StoredOrFetch::Decision::fetchAdding, result);
    }

    result.articleItems = ArticleItems::articlesWithStories(Story::listOf(*stories), result.cache.get(), load.title);
    if (result.cache) {
        result.cache->cleanCacheWithType("xmlobject");
    }
    return result;
}

std::optional<platform::Value> ArticleListLoader::takeStoredList(const ArticleListLoad& load,
                                                                 ArticleListLoadResult& result) {
    if (!result.cache || !result.cache->hasDataWithString(load.title)) {
        return std::nullopt;
    }
    platform::Value stored = result.cache->getValue("object", load.title);
    if (!stored.isArray()) {
        return std::nullopt;
    }
    result.fromCache = true;
    return stored;
}

StoredOrFetch::Decision ArticleListLoader::chooseSource(const ArticleListLoad& load, Cache* cache) {
    if (load.replaceStoredList) {
        return StoredOrFetch::Decision::fetchReplacing;
    }
    return StoredOrFetch::decide(cache, load.title, load.nodeObjectMaxAge);
}

platform::Value ArticleListLoader::readFeed(const ArticleListLoad& load, bool replacing,
                                            ArticleListLoadResult& result) {
    result.articles = std::make_shared<RssObject>(load.url, load.parent);
    platform::Value stories(result.articles->takeStories());
    if (result.articles->reportedError()) {
        // The reader has shown its alert. What it read before the break is
        // shown but never stored over the list; with nothing read, the stored
        // list is shown however old it is.
        if (stories.empty()) {
            return takeStoredList(load, result).value_or(std::move(stories));
        }
        return stories;
    }
    if (stories.empty() || !result.cache) {
        return stories;
    }
    // The reader collects no pictures: the thumbnails arrive row by row.
    const GXContentCache::Images images;
    // A list never stored before (its first load failed) is added, not replaced.
    if (replacing && result.cache->hasDataWithString(load.title)) {
        result.cache->updateCacheWithArray(stories, load.title, images);
    } else {
        result.cache->addToCacheWithArray(stories, load.title, images);
    }
    return stories;
}
