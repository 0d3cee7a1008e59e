/*
 * Implements the content cache by handing work on. Document calls go to StoredDocuments, page
 * calls to StoredPages, image calls to an ImageFolder made for the named folder, and the server's
 * time to ServerTimestamp. The two stores share one CacheTable over the owned connection and one
 * result dictionary. While a list of items is written, each item carries the file name of its
 * image, so the stored document records the file that holds each picture. The items are restored
 * afterwards. Clean-up limits and the placeholder image come from the defines.
 */
#include "helpers/GXCache/GXContentCache.h"

#include <utility>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Image.h"

using platform::Array;
using platform::Value;

// The member order is required: _db is built before _table takes its pointer, and _table and
// _result exist before the two stores that are handed references to them.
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

// getTimeInterval asks for the server's time on every call; isExpiredAgainst lets a caller that
// already has it skip that.
bool GXContentCache::isExpiredWithString(const std::string& name) { return isExpiredAgainst(name, getTimeInterval()); }

bool GXContentCache::isExpiredAgainst(const std::string& name, std::int64_t serverSeconds) const {
    // Example: a document written at 1000 against a server time of 1200 is expired.
    return _documents.storedSeconds(name) < serverSeconds;
}

bool GXContentCache::addToCacheWithArray(const Value& document, const std::string& objectName) {
    return _documents.write(document, objectName, false);
}

bool GXContentCache::updateCacheWithArray(const Value& document, const std::string& objectName) {
    return _documents.write(document, objectName, true);
}

bool GXContentCache::addToCacheWithArray(const Value& items, const std::string& objectName, const Images& images) {
    // The const overloads copy the items so the file names are added to and removed from the copy,
    // leaving the caller's value untouched.
    Value document = items;
    return writeItemsWithFileNames(document, objectName, images, false);
}

bool GXContentCache::updateCacheWithArray(const Value& items, const std::string& objectName, const Images& images) {
    Value document = items;
    return writeItemsWithFileNames(document, objectName, images, true);
}

bool GXContentCache::addToCacheWithArray(Value& items, const std::string& objectName, const Images& images) {
    return writeItemsWithFileNames(items, objectName, images, false);
}

bool GXContentCache::updateCacheWithArray(Value& items, const std::string& objectName, const Images& images) {
    return writeItemsWithFileNames(items, objectName, images, true);
}

namespace {

// The stored items carry the file names of their images. They are added to
// the items only while these are written and taken off again afterwards (a
// "filename" an item had before comes back), so that storing a list of
// thousands of stories does not copy it.
class FileNamesAdded {
public:
    explicit FileNamesAdded(Value& items) : _items(items) {
        // A value that is not an array, and items that are not dictionaries, are left as they are.
        if (!_items.isArray()) {
            return;
        }
        Array& list = _items.mutableArray();
        for (std::size_t index = 0; index < list.size(); ++index) {
            Value& item = list[index];
            if (!item.isDictionary()) {
                continue;
            }
            // Every dictionary item gets a filename, empty when it has no image, replacing any it
            // had.
            std::string filename = GXContentCache::filenameForImageAddress(item["image"].string());
            if (item.has("filename")) {
                // A filename the item already had is saved with its index, to be put back by the
                // destructor.
                _earlier.emplace_back(index, item["filename"]);
            }
            item.set("filename", std::move(filename));
        }
    }
    // Runs when the write returns, whether it succeeded or not, so the added names are taken off
    // in either case.
    ~FileNamesAdded() {
        if (!_items.isArray()) {
            return;
        }
        Array& list = _items.mutableArray();
        for (Value& item : list) {
            if (item.isDictionary()) {
                // All filenames are removed first, then the saved ones are set back, so an item
                // that had none before ends without one.
                item.remove("filename");
            }
        }
        for (auto& [index, filename] : _earlier) {
            // The saved indices are used as they stand, so the list must keep its length and order
            // while the guard exists.
            list[index].set("filename", std::move(filename));
        }
    }
    // Not copyable: two guards over the same items would both restore the names.
    FileNamesAdded(const FileNamesAdded&) = delete;
    FileNamesAdded& operator=(const FileNamesAdded&) = delete;

private:
    Value& _items;
    std::vector<std::pair<std::size_t, Value>> _earlier;
};

}  // namespace

bool GXContentCache::writeItemsWithFileNames(Value& items, const std::string& name, const Images& images, bool update) {
    // The guard lives until this function returns, so both the document write and the image write
    // see the file names.
    FileNamesAdded withFileNames(items);
    if (!_documents.write(items, name, update)) {
        return false;
    }
    // Images are written only once the document is stored, into the folder named after the
    // document; the answer does not depend on them.
    ImageFolder(name).writeItemImages(items, images, update);
    return true;
}

void GXContentCache::deleteObject(const std::string& name) { _documents.remove(name); }

bool GXContentCache::renameObject(const std::string& from, const std::string& to) {
    if (!_documents.rename(from, to)) {
        return false;
    }
    // The document is renamed first; its pictures' folder follows only once that has succeeded.
    std::string folder = folderPathForName(from);
    std::string target = folderPathForName(to);
    // An existing target folder is left alone and the pictures stay under the old name; a failed
    // move is only logged because the document has already moved.
    if (platform::FileManager::isDirectory(folder) && !platform::FileManager::fileExists(target)) {
        if (!platform::FileManager::moveItem(folder, target)) {
            log("Could not move the pictures of " + from);
        }
    }
    return true;
}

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

void GXContentCache::cleanCacheWithType(const std::string& type) { cleanCacheWithType(type, {}); }

void GXContentCache::cleanCacheWithType(const std::string& type, const std::set<std::string>& kept) {
    if (type == "xmlobject") {
        // Example: with maxAgeObjects 86400 at now 1,000,000, documents written before 913,600 are
        // removed.
        std::int64_t oldest = nowInSeconds() - _defines["maxAgeObjects"].integer();
        // A clean-up refused by a busy file deletes nothing, pictures neither.
        if (auto removed = _documents.removeWrittenBefore(oldest, kept)) {
            for (const std::string& name : *removed) {
                // Pictures go only for the names the table actually removed, and
                // removeFolderIfPresent removes only a directory.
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
    // The answer is also kept in _images, which images() returns afterwards.
    _images = ImageFolder(folder).images(objects, platform::Image::named(_defines["placeholderImageName"].string()));
    return _images;
}

void GXContentCache::cleanImages(const std::string& folder, int maximum) {
    // The maximum is remembered, so later calls of cleanImages(folder) use it too.
    _maxImages = maximum;
    cleanImages(folder);
}

// Without a limit (none set, none in cache.plist) the age pass is all there is.
void GXContentCache::cleanImages(const std::string& folder) {
    // A remembered maximum of 1 or more wins over maximumImages; below that the setting is used.
    // Example: cleanImages(f, 50) and later cleanImages(f) both clean to 50.
    std::int64_t limit = _maxImages >= 1 ? _maxImages : _defines["maximumImages"].integer();
    ImageFolder(folder).clean(limit, _defines["maxAgeImages"].real());
}

// MARK: The server's time

std::int64_t GXContentCache::getTimeInterval() const { return ServerTimestamp::secondsSince1970(_timestampAddress); }
