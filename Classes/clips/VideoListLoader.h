#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Classes/clips/VideoScreenSupport.h"
#include "Classes/frontpage/StoredOrFetch.h"
#include "platform/foundation/Value.h"

class Cache;
class RssObjectParent;
class VideoRssObject;

// What one load of a clip list asks for.
struct VideoListLoad {
    std::string url;         // the category's clip feed
    std::string objectName;  // "video_<category>": the stored list's name and thumbnail folder
    std::string imagePostfix;
    bool replaceStoredList = false;  // Refresh: read the feed whatever is stored
    std::int64_t nodeObjectMaxAge = 0;
    std::weak_ptr<RssObjectParent> parent;  // told (on the main thread) when the feed cannot be read
};

// What it gives back.
struct VideoListLoadResult {
    std::shared_ptr<Cache> cache;            // made for this load; none when the database cannot be opened
    std::shared_ptr<VideoRssObject> videos;  // the reader, when the feed was read
    VideoScreenSupport::Videos videoItems;   // the list's clips, in order
    bool fromCache = false;
    bool feedFailed = false;  // the feed was asked for and could not be read whole
};

// One load of a clip list, run on the list's own queue: the stored copy or
// the feed as `StoredOrFetch` decides with "nodeObjectMaxAge" (Refresh
// always reads the feed); the feed is stored when it has any clip
// and was read whole. A feed that fails never replaces the stored list: with
// nothing read, the stored list is shown however old. Old stored documents
// are cleaned out only after the feed was read whole, and never those a
// screen shows (`ShownDocuments`). Touches nothing of the
// screen: the result goes back to the main thread whole.
class VideoListLoader {
public:
    static VideoListLoadResult loadXMLData(const VideoListLoad& load);

private:
    static StoredOrFetch::Decision chooseSource(const VideoListLoad& load, Cache* cache);
    // The clips read, stored when the feed was read whole.
    static platform::Value readFeed(const VideoListLoad& load, bool replacing, VideoListLoadResult& result);
    // The stored list; none when it cannot be read.
    static std::optional<platform::Value> takeStoredList(const VideoListLoad& load, VideoListLoadResult& result);
};
