/*
 * Wraps the content cache for one module. The stored-or-fetch decision is StoredOrFetch run on the
 * categories object, reading and storing go through ArticleFrontPageStore, and category icons come
 * from the image folder named after the module, from the package, or from the network.
 */
#include "Classes/frontpage/RootDocumentCache.h"

#include "Classes/frontpage/ArticleItems.h"
#include "Classes/feeds/StoryFields.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/FetchLimits.h"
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

std::optional<RootDocumentCache::Decision> RootDocumentCache::decideWithoutServer(std::int64_t maximumAge) const {
    return StoredOrFetch::decideWithoutServer(_cache.get(), objectName(), maximumAge);
}

RootDocumentCache::Decision RootDocumentCache::decideWithServerTime(std::int64_t serverSeconds) const {
    return StoredOrFetch::decideWithServerTime(_cache.get(), objectName(), serverSeconds);
}

std::string RootDocumentCache::timestampAddress() const { return _cache ? _cache->path() : std::string(); }

std::shared_ptr<Image> RootDocumentCache::iconForCategory(const std::string& address, double timeout) const {
    // Not packaged: only the empty icon or a stored copy counts here, before the network is tried.
    if (auto icon = iconAtHand(address, false)) {
        return icon;
    }
    if (!canFetchIcon(address)) {
        return nullptr;
    }
    std::shared_ptr<Image> icon = fetchIcon(address, timeout);
    keepIcon(icon, address);
    return icon;
}

std::shared_ptr<Image> RootDocumentCache::iconAtHand(const std::string& address, bool packaged) const {
    if (address.empty()) {
        return Image::named(emptyIconName);
    }
    std::string filename = StoryFields::thumbnailFileName(address);
    if (filename.empty()) {
        return nullptr;
    }
    // A stored file that cannot be read as a picture falls through to the package, as if none were
    // stored.
    if (_cache && _cache->fileExists(filename, objectName())) {
        if (auto stored = Image::imageWithContentsOfFile(ArticleItems::storedImagePath(filename, objectName()))) {
            return stored;
        }
    }
    std::shared_ptr<Image> icon = packaged ? Image::named(filename) : nullptr;
    // Does nothing when no packaged picture was found.
    keepIcon(icon, address);
    return icon;
}

bool RootDocumentCache::canFetchIcon(const std::string& address) {
    return !address.empty() && !StoryFields::thumbnailFileName(address).empty();
}

std::shared_ptr<Image> RootDocumentCache::fetchIcon(const std::string& address, double timeout) {
    // A time-out of zero or less waits FetchLimits::waitSeconds instead; a time-out of 5 waits
    // five seconds.
    URLRequest request(address, timeout > 0 ? timeout : FetchLimits::waitSeconds);
    URLConnection::Result result = URLConnection::sendSynchronousRequest(request);
    // A failed request gives no icon and nothing to keep.
    if (!result.succeeded()) {
        return nullptr;
    }
    return Image::imageWithData(result.data);
}

void RootDocumentCache::keepIcon(const std::shared_ptr<Image>& icon, const std::string& address) const {
    std::string filename = StoryFields::thumbnailFileName(address);
    // Nothing is kept without a picture, a cache, or a file name that the address gives.
    if (icon && _cache && !filename.empty()) {
        _cache->addImage(icon, filename, objectName());
    }
}
