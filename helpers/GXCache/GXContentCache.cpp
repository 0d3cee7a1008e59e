#include "helpers/GXCache/GXContentCache.h"

#include <utility>

#include "platform/foundation/Image.h"

using platform::Value;

GXContentCache::GXContentCache(Value defines, std::unique_ptr<GXDatabase> db, std::string timestampAddress,
                               bool writesLog)
    : _timestampAddress(std::move(timestampAddress)),
      _defines(std::move(defines)),
      _db(std::move(db)),
      _table(_db.get(), writesLog),
      _documents(_table, _result),
      _pages(_table, _result) {}

GXContentCache::~GXContentCache() = default;

// MARK: Documents

bool GXContentCache::hasDataWithString(const std::string& name) { return _documents.hasData(name); }

Value GXContentCache::getValue(const std::string& column, const std::string& objectName) {
    return _documents.value(column, objectName);
}

bool GXContentCache::isTooOld(std::int64_t maximumAge, const std::string& objectName) {
    return _documents.isTooOld(maximumAge, objectName);
}

bool GXContentCache::isExpiredWithString(const std::string& name) {
    return _documents.storedSeconds(name) < getTimeInterval();
}

bool GXContentCache::addToCacheWithArray(const Value& document, const std::string& objectName) {
    return _documents.write(document, objectName, false);
}

bool GXContentCache::updateCacheWithArray(const Value& document, const std::string& objectName) {
    return _documents.write(document, objectName, true);
}

bool GXContentCache::addToCacheWithArray(const Value& items, const std::string& objectName, const Images& images) {
    return writeDocumentWithImages(items, objectName, images, false);
}

bool GXContentCache::updateCacheWithArray(const Value& items, const std::string& objectName, const Images& images) {
    return writeDocumentWithImages(items, objectName, images, true);
}

// The stored items carry the file names of their images.
bool GXContentCache::writeDocumentWithImages(const Value& items, const std::string& name, const Images& images,
                                             bool update) {
    Value document = Value::array();
    for (const Value& item : items.arrayRef()) {
        Value copy = item;
        if (copy.isDictionary()) {
            copy.set("filename", filenameForImageAddress(item["image"].string()));
        }
        document.append(std::move(copy));
    }
    if (!_documents.write(document, name, update)) {
        return false;
    }
    ImageFolder(name).writeItemImages(document, images, update);
    return true;
}

void GXContentCache::deleteObject(const std::string& name) { _documents.remove(name); }

// MARK: Pages

bool GXContentCache::hasDataWithInt(int pageId) { return _pages.hasData(pageId); }

Value GXContentCache::getValue(const std::string& column, int pageId) { return _pages.value(column, pageId); }

bool GXContentCache::isTooOld(std::int64_t maximumAge, int pageId) { return _pages.isTooOld(maximumAge, pageId); }

bool GXContentCache::isExpiredWithInt(int pageId) { return _pages.storedSeconds(pageId) < getTimeInterval(); }

bool GXContentCache::addToCacheWithHTML(const std::string& html, const std::string& objectName, int pageId) {
    return _pages.write(html, objectName, pageId, false);
}

bool GXContentCache::updateCacheWithHTML(const std::string& html, const std::string& objectName, int pageId) {
    return _pages.write(html, objectName, pageId, true);
}

void GXContentCache::deleteHTMLWithId(int rowId, int pageId) { _pages.remove(rowId, pageId); }

std::string GXContentCache::findImagesScriptsAndCssFilesInHTML(const std::string& html, int pageId) {
    return StoredPages::withStoredResources(html, pageId, _defines["pagesURL"].string());
}

// MARK: Clean-up

void GXContentCache::cleanCacheWithType(const std::string& type) {
    if (type == "xmlobject") {
        std::int64_t oldest = nowInSeconds() - _defines["maxAgeObjects"].integer();
        // A clean-up refused by a busy file deletes nothing, pictures neither.
        if (auto removed = _documents.removeWrittenBefore(oldest)) {
            for (const std::string& name : *removed) {
                CacheFiles::removeFolderIfPresent(folderPathForName(name));
            }
        }
    } else if (type == "html") {
        _pages.clean(_defines["maxAgePages"].integer(), _defines["maximumPages"].integer());
    }
}

// MARK: Images

bool GXContentCache::addImage(const std::shared_ptr<platform::Image>& image, const std::string& filename,
                              const std::string& folder) {
    return ImageFolder(folder).addImage(image, filename);
}

bool GXContentCache::fileExists(const std::string& filename, const std::string& folder) const {
    return ImageFolder(folder).fileExists(filename);
}

GXContentCache::Images GXContentCache::getImages(const std::string& folder, const Value& objects) {
    _images = ImageFolder(folder).images(objects, platform::Image::named(_defines["placeholderImageName"].string()));
    return _images;
}

void GXContentCache::cleanImages(const std::string& folder, int maximum) {
    _maxImages = maximum;
    cleanImages(folder);
}

// Without a limit (none set, none in cache.plist) the age pass is all there is.
void GXContentCache::cleanImages(const std::string& folder) {
    std::int64_t limit = _maxImages >= 1 ? _maxImages : _defines["maximumImages"].integer();
    ImageFolder(folder).clean(limit, _defines["maxAgeImages"].real());
}

// MARK: The server's time

std::int64_t GXContentCache::getTimeInterval() const { return ServerTimestamp::secondsSince1970(_timestampAddress); }
