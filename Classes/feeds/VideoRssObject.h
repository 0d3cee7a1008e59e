#pragma once

#include "Classes/feeds/RssObject.h"

// The reader of video feeds: the same as RssObject, except that an item's
// "guid" (the clip's programme id) is stored under "progId".
class VideoRssObject : public RssObject {
public:
    VideoRssObject(const std::string& url, std::weak_ptr<RssObjectParent> parent);
    explicit VideoRssObject(std::weak_ptr<RssObjectParent> parent);
};
