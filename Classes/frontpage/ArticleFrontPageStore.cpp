/*
 * Reads and writes a front page in the content cache as up to three entries named from one title.
 * The categories array is kept under the title, the headlines under the title plus "_headlines",
 * and the header as a one-element array under the title plus "_headlines_header". read needs a
 * readable categories array before it looks at the other two entries. store chooses, for each
 * entry, between adding, updating and deleting, depending on whether the call replaces earlier
 * data. Both do nothing, or return none, when no cache was given.
 */
#include "Classes/frontpage/ArticleFrontPageStore.h"

#include "cacheModule/Cache.h"
#include "platform/foundation/StringFormat.h"

using namespace platform;

ArticleFrontPageStore::ArticleFrontPageStore(std::shared_ptr<Cache> cache, std::string objectName)
    : _cache(std::move(cache)), _objectName(std::move(objectName)) {}

std::string ArticleFrontPageStore::headlinesObjectName() const {
    // Both names come only from _objectName: for the title "blog" this gives "blog_headlines", and
    // headerObjectName below gives "blog_headlines_header".
    return stringWithFormat("%@_headlines", {_objectName});
}

std::string ArticleFrontPageStore::headerObjectName() const {
    return stringWithFormat("%@_headlines_header", {_objectName});
}

std::optional<ArticleFrontPageStore::Stored> ArticleFrontPageStore::read() const {
    // Without a cache or a stored categories entry there is no front page, even if headlines or
    // header entries are stored.
    if (!_cache || !_cache->hasDataWithString(_objectName)) {
        return std::nullopt;
    }
    Value categories = _cache->getValue("object", _objectName);
    // A categories value of any other kind counts as nothing stored.
    if (!categories.isArray()) {
        return std::nullopt;
    }
    // headlines and itemHeader stay none unless their own entries exist, so a caller can tell
    // "never stored" from "stored empty".
    Stored stored{std::move(categories), std::nullopt, std::nullopt};
    if (_cache->hasDataWithString(headlinesObjectName())) {
        Value headlines = _cache->getValue("object", headlinesObjectName());
        // A headlines entry of the wrong kind reads as an empty array rather than none, so it
        // still counts as stored.
        stored.headlines = headlines.isArray() ? headlines : Value::array();
    }
    if (_cache->hasDataWithString(headerObjectName())) {
        Value header = _cache->getValue("object", headerObjectName());
        // Only the first element is read; a header entry whose first element is not a string
        // leaves itemHeader as none.
        if (header[0].isString()) {
            stored.itemHeader = header[0].string();
        }
    }
    return stored;
}

void ArticleFrontPageStore::store(const Value& categories, const Value& headlines,
                                  const std::optional<std::string>& itemHeader, bool replacing) const {
    if (!_cache) {
        return;
    }
    const GXContentCache::Images noImages;
    // An empty categories value is never written, not even when replacing, so the stored
    // categories stay as they were.
    if (!categories.empty()) {
        // Updating needs an existing row; a replacing call with nothing stored yet falls back to
        // adding.
        if (replacing && _cache->hasDataWithString(_objectName)) {
            _cache->updateCacheWithArray(categories, _objectName, noImages);
        } else {
            _cache->addToCacheWithArray(categories, _objectName, noImages);
        }
    }
    // The header is wrapped the way read expects it, as header[0]; the empty Value is only built,
    // never written, because both branches that write header first check itemHeader.
    Value header = itemHeader ? Value::array({*itemHeader}) : Value();
    // First load: only what the document has is written, and absent headlines or header leave any
    // stored entries untouched.
    if (!replacing) {
        if (!headlines.empty()) {
            storeOrReplace(headlines, headlinesObjectName());
        }
        if (itemHeader) {
            storeOrReplace(header, headerObjectName());
        }
        return;
    }
    // Replacing: an empty headlines list or a missing header deletes its entry, so a later read
    // reports none for it.
    if (headlines.empty()) {
        _cache->deleteObject(headlinesObjectName());
    } else {
        storeOrReplace(headlines, headlinesObjectName());
    }
    if (!itemHeader) {
        _cache->deleteObject(headerObjectName());
    } else {
        storeOrReplace(header, headerObjectName());
    }
}

// Replaced when stored, added when not. An update of a name that holds no
// row stores it, so a name deleted earlier by this cache is stored again.
void ArticleFrontPageStore::storeOrReplace(const Value& document, const std::string& name) const {
    if (_cache->hasDataWithString(name)) {
        _cache->updateCacheWithArray(document, name);
    } else {
        _cache->addToCacheWithArray(document, name);
    }
}
