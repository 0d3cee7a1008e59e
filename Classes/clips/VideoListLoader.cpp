/*
 * Runs one clip-list load off the main thread and fills a result that the screen adopts whole.
 * loadXMLData opens a cache for the feed URL and picks the stored copy or the feed through
 * chooseSource. It falls back to the feed when the stored list is missing or is not an array. It
 * then turns the stories into clips and prunes old stored documents. readFeed and takeStoredList
 * write the reader and the fromCache and feedFailed flags into the same result as they go.
 */
#include "Classes/clips/VideoListLoader.h"

#include "Classes/feeds/VideoRssObject.h"
#include "Classes/frontpage/StoredOrFetch.h"
#include "Classes/feeds/Story.h"
#include "Classes/frontpage/ShownDocuments.h"
#include "cacheModule/Cache.h"

VideoListLoadResult VideoListLoader::loadXMLData(const VideoListLoad& load) {
    VideoListLoadResult result;
    result.cache = Cache::withString(load.url);
    if (result.cache) {
        result.cache->cleanImages(load.objectName);
    }
    StoredOrFetch::Decision source = chooseSource(load, result.cache.get());
    std::optional<platform::Value> stories;
    if (source == StoredOrFetch::Decision::storedCopy) {
        stories = takeStoredList(load, result);
    }
    // A stored copy that cannot be read is replaced by the feed.
    if (!stories) {
        // replacing is false only for fetchAdding, so a stored copy that could not be read is
        // overwritten rather than added to.
        stories = readFeed(load, source != StoredOrFetch::Decision::fetchAdding, result);
    }
    result.videoItems = VideoScreenSupport::videosWithStories(Story::listOf(*stories), load.imagePostfix,
                                                              result.cache.get(), load.objectName, false);
    // Only a feed read whole shows that the server is there to give back
    // what the clean-up takes; offline for weeks, everything stored stays.
    if (result.cache && result.videos && !result.feedFailed) {
        std::set<std::string> kept = ShownDocuments::names();
        kept.insert(load.objectName);
        result.cache->cleanCacheWithType("xmlobject", kept);
    }
    return result;
}

std::optional<platform::Value> VideoListLoader::takeStoredList(const VideoListLoad& load, VideoListLoadResult& result) {
    if (!result.cache || !result.cache->hasDataWithString(load.objectName)) {
        return std::nullopt;
    }
    platform::Value stored = result.cache->getValue("object", load.objectName);
    if (!stored.isArray()) {
        return std::nullopt;
    }
    result.fromCache = true;
    return stored;
}

StoredOrFetch::Decision VideoListLoader::chooseSource(const VideoListLoad& load, Cache* cache) {
    if (load.replaceStoredList) {
        return StoredOrFetch::Decision::fetchReplacing;
    }
    return StoredOrFetch::decide(cache, load.objectName, load.nodeObjectMaxAge);
}

platform::Value VideoListLoader::readFeed(const VideoListLoad& load, bool replacing, VideoListLoadResult& result) {
    result.videos = std::make_shared<VideoRssObject>(load.url, load.parent);
    platform::Value stories(result.videos->stories());
    if (result.videos->reportedError()) {
        result.feedFailed = true;
        // The reader has shown its alert; a part of the feed is never stored.
        if (stories.empty()) {
            return takeStoredList(load, result).value_or(std::move(stories));
        }
        return stories;
    }
    // An empty feed or a missing cache leaves the stored list untouched.
    if (stories.empty() || !result.cache) {
        return stories;
    }
    const GXContentCache::Images images;
    if (replacing && result.cache->hasDataWithString(load.objectName)) {
        result.cache->updateCacheWithArray(stories, load.objectName, images);
    } else {
        result.cache->addToCacheWithArray(stories, load.objectName, images);
    }
    return stories;
}
