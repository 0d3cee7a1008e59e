#include "Classes/blog/ArticleListLoader.h"

#include "Classes/feeds/RssObject.h"
#include "Classes/feeds/Story.h"
#include "Classes/frontpage/ShownDocuments.h"
#include "Classes/frontpage/StoredOrFetch.h"
#include "cacheModule/Cache.h"

std::string ArticleListLoader::objectNameForTitle(const std::string& title) { return objectNamePrefix + title; }

std::shared_ptr<Cache> ArticleListLoader::openCache(const ArticleListLoad& load) {
    std::shared_ptr<Cache> cache = Cache::withString(load.url);
    if (cache) {
        adoptListStoredUnderTitle(load, *cache);
        cache->cleanImages(objectNameForTitle(load.title));
    }
    return cache;
}

ArticleListLoadResult ArticleListLoader::loadXMLData(const ArticleListLoad& load) {
    ArticleListLoadResult result;
    result.cache = openCache(load);

    StoredOrFetch::Decision source = chooseSource(load, result.cache.get());
    std::optional<platform::Value> stories;
    if (source == StoredOrFetch::Decision::storedCopy) {
        stories = takeStoredList(load, result);
    }
    // A stored copy that cannot be read is replaced by the feed.
    if (!stories) {
        stories = readFeed(load, source != StoredOrFetch::Decision::fetchAdding, result);
    }

    std::string objectName = objectNameForTitle(load.title);
    result.articleItems = ArticleItems::articlesWithStories(Story::listOf(*stories), result.cache.get(), objectName);
    if (result.cache && result.articles && !result.feedFailed) {
        cleanOldDocuments(load, *result.cache);
    }
    return result;
}

ArticleListLoadResult ArticleListLoader::loadStoredList(const ArticleListLoad& load) {
    ArticleListLoadResult result;
    result.cache = openCache(load);
    std::optional<platform::Value> stories = takeStoredList(load, result);
    if (!stories) {
        return result;
    }
    std::string objectName = objectNameForTitle(load.title);
    result.storedListIsOld = result.cache->isTooOld(load.nodeObjectMaxAge, objectName);
    result.storedAt = result.cache->result()[objectName + "_secondsSinceEpoch"].integer();
    result.articleItems = ArticleItems::articlesWithStories(Story::listOf(*stories), result.cache.get(), objectName);
    return result;
}

namespace {

// Stories have a link; a front page's categories ("cat_name") do not.
bool isListOfStories(const platform::Value& document) {
    if (!document.isArray() || document.empty()) {
        return false;
    }
    for (const platform::Value& item : document.arrayRef()) {
        if (!item.isDictionary() || item.has("cat_name") || !item.has("link")) {
            return false;
        }
    }
    return true;
}

}  // namespace

void ArticleListLoader::adoptListStoredUnderTitle(const ArticleListLoad& load, Cache& cache) {
    std::string objectName = objectNameForTitle(load.title);
    if (cache.hasDataWithString(objectName) || !cache.hasDataWithString(load.title) ||
        ShownDocuments::names().contains(load.title)) {
        return;
    }
    if (isListOfStories(cache.getValue("object", load.title))) {
        cache.renameObject(load.title, objectName);
    }
}

std::optional<platform::Value> ArticleListLoader::takeStoredList(const ArticleListLoad& load,
                                                                 ArticleListLoadResult& result) {
    std::string objectName = objectNameForTitle(load.title);
    if (!result.cache || !result.cache->hasDataWithString(objectName)) {
        return std::nullopt;
    }
    platform::Value stored = result.cache->getValue("object", objectName);
    if (!stored.isArray()) {
        return std::nullopt;
    }
    result.fromCache = true;
    result.hasStoredList = true;
    return stored;
}

StoredOrFetch::Decision ArticleListLoader::chooseSource(const ArticleListLoad& load, Cache* cache) {
    if (load.replaceStoredList) {
        return StoredOrFetch::Decision::fetchReplacing;
    }
    return StoredOrFetch::decide(cache, objectNameForTitle(load.title), load.nodeObjectMaxAge);
}

platform::Value ArticleListLoader::readFeed(const ArticleListLoad& load, bool replacing,
                                            ArticleListLoadResult& result) {
    result.articles = std::make_shared<RssObject>(load.url, load.parent);
    platform::Value stories(result.articles->takeStories());
    if (result.articles->reportedError()) {
        result.feedFailed = true;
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
    std::string objectName = objectNameForTitle(load.title);
    // A list never stored before (its first load failed) is added, not replaced.
    if (replacing && result.cache->hasDataWithString(objectName)) {
        result.cache->updateCacheWithArray(stories, objectName, images);
    } else {
        result.cache->addToCacheWithArray(stories, objectName, images);
    }
    return stories;
}

// Only a feed read whole shows that the server is there to give back what
// the clean-up takes; offline for weeks, everything stored stays.
void ArticleListLoader::cleanOldDocuments(const ArticleListLoad& load, Cache& cache) {
    std::set<std::string> kept = ShownDocuments::names();
    kept.insert(objectNameForTitle(load.title));
    cache.cleanCacheWithType("xmlobject", kept);
}
