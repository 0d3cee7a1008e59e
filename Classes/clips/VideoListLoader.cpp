#include "Classes/clips/VideoListLoader.h"

#include "Classes/feeds/VideoRssObject.h"
#include "Classes/frontpage/StoredOrFetch.h"
#include "cacheModule/Cache.h"

VideoListLoadResult VideoListLoader::loadXMLData(const VideoListLoad& load) {
    VideoListLoadResult result;
    result.cache = Cache::withString(load.url);
    if (result.cache) {
        result.cache->cleanImages(load.objectName);
    }
    StoredOrFetch::Decision source = chooseSource(load, result.cache.get());
    // A stored copy that cannot be read is replaced by the feed.
    if (source == StoredOrFetch::Decision::storedCopy && !takeStoredList(load, result)) {
        source = StoredOrFetch::Decision::fetchReplacing;
    }
    if (source != StoredOrFetch::Decision::storedCopy) {
        readFeed(load, source == StoredOrFetch::Decision::fetchReplacing, result);
    }
    result.videoItems = VideoScreenSupport::videosWithStories(result.videoList, load.imagePostfix, result.cache.get(),
                                                              load.objectName, false);
    if (result.cache) {
        result.cache->cleanCacheWithType("xmlobject");
    }
    return result;
}

bool VideoListLoader::takeStoredList(const VideoListLoad& load, VideoListLoadResult& result) {
    if (!result.cache || !result.cache->hasDataWithString(load.objectName)) {
        return false;
    }
    platform::Value stored = result.cache->getValue("object", load.objectName);
    if (!stored.isArray()) {
        return false;
    }
    result.videoList = std::move(stored);
    result.fromCache = true;
    return true;
}

StoredOrFetch::Decision VideoListLoader::chooseSource(const VideoListLoad& load, Cache* cache) {
    if (load.replaceStoredList) {
        return StoredOrFetch::Decision::fetchReplacing;
    }
    return StoredOrFetch::decide(cache, load.objectName, load.nodeObjectMaxAge);
}

void VideoListLoader::readFeed(const VideoListLoad& load, bool replacing, VideoListLoadResult& result) {
    result.videos = std::make_shared<VideoRssObject>(load.url, load.parent);
    result.videoList = platform::Value(result.videos->stories());
    if (result.videos->reportedError()) {
        // The reader has shown its alert; a part of the feed is never stored.
        if (result.videoList.empty()) {
            takeStoredList(load, result);
        }
        return;
    }
    if (result.videoList.empty() || !result.cache) {
        return;
    }
    const GXContentCache::Images images;
    if (replacing && result.cache->hasDataWithString(load.objectName)) {
        result.cache->updateCacheWithArray(result.videoList, load.objectName, images);
    } else {
        result.cache->addToCacheWithArray(result.videoList, load.objectName, images);
    }
}
