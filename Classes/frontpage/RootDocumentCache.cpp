#include "Classes/frontpage/RootDocumentCache.h"

#include "Classes/frontpage/ArticleItems.h"
#include "Classes/feeds/StoryFields.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"

using namespace platform;

RootDocumentCache::RootDocumentCache(std::shared_ptr<Cache> cache, std::string moduleTitle)
    : _cache(cache), _store(std::move(cache), std::move(moduleTitle)) {}

bool RootDocumentCache::hasStoredCopy() const { return _cache && _cache->hasDataWithString(objectName()); }

RootDocumentCache::Decision RootDocumentCache::decide(std::int64_t maximumAge) const {
    return StoredOrFetch::decide(_cache.get(), objectName(), maximumAge);
}

std::shared_ptr<Image> RootDocumentCache::iconForCategory(const std::string& address, double timeout) const {
    if (address.empty()) {
        return Image::named(emptyIconName);
    }
    std::string filename = StoryFields::thumbnailFileName(address);
    if (filename.empty()) {
        return nullptr;
    }
    if (_cache && _cache->fileExists(filename, objectName())) {
        if (auto stored = Image::imageWithContentsOfFile(ArticleItems::storedImagePath(filename, objectName()))) {
            return stored;
        }
    }
    URLRequest request(address);
    if (timeout > 0) {
        request.setTimeoutInterval(timeout);
    }
    URLConnection::Result result = URLConnection::sendSynchronousRequest(request);
    if (!result.succeeded()) {
        return nullptr;
    }
    std::shared_ptr<Image> icon = Image::imageWithData(result.data);
    if (icon && _cache) {
        _cache->addImage(icon, filename, objectName());
    }
    return icon;
}
