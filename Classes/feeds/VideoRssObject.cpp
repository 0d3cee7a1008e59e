/*
 * Both constructors pass "progId" as the guid key, and the one taking a URL reads the feed before
 * returning.
 */
#include "Classes/feeds/VideoRssObject.h"

VideoRssObject::VideoRssObject(const std::string& url, std::weak_ptr<RssObjectParent> parent)
    : RssObject(std::move(parent), "progId") {
    parseXMLFileAtURL(url);
}

VideoRssObject::VideoRssObject(std::weak_ptr<RssObjectParent> parent) : RssObject(std::move(parent), "progId") {}
