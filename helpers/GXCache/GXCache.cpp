/*
 * Builds GXCache instances from cache.plist's settings, keeps one shared instance behind a mutex,
 * and implements the file mode. In that mode each document is a file under documents folder +
 * "/cache", named through safeFileName and stamped with the application's clock when written. A
 * database is created and opened only when "useDatabase" is set; otherwise db() stays null and the
 * checks that follow the mode work on files. withString and withTimestampURLString change the
 * timestamp address of the shared instance itself, so every holder of it sees the new address.
 */
#include "helpers/GXCache/GXCache.h"

#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/PropertyList.h"

using platform::FileManager;

namespace {

// Guards only the creation and reset of sharedInstance; calls on the instance are not serialised
// by it.
std::mutex sharedMutex;
std::shared_ptr<GXCache> sharedInstance;

}  // namespace

GXCache::GXCache(platform::Value defines, std::unique_ptr<GXDatabase> db, std::string timestampURL)
    : GXContentCache(std::move(defines), std::move(db), std::move(timestampURL), false),
      // The file operations work in both modes, so the folder is known in both.
      _documentsDirectory(FileManager::join(platform::Home::documentsDirectory(), cacheFolderName)) {}

std::shared_ptr<GXCache> GXCache::withDefines(platform::Value defines, std::string timestampURL) {
    std::unique_ptr<GXDatabase> db;
    if (defines["useDatabase"].flag()) {
        db = std::make_unique<GXDatabase>(defines["databaseName"].string());
        // A database that will not open gives no instance at all rather than one that falls back
        // to files.
        if (!db->open()) {
            return nullptr;
        }
    }
    // Built with new because the constructor is private, which std::make_shared cannot reach.
    return std::shared_ptr<GXCache>(new GXCache(std::move(defines), std::move(db), std::move(timestampURL)));
}

std::shared_ptr<GXCache> GXCache::sharedGXCache() {
    std::lock_guard lock(sharedMutex);
    // A failed creation leaves sharedInstance empty, so the next call reads cache.plist and tries
    // again.
    if (!sharedInstance) {
        sharedInstance = withDefines(platform::PropertyList::dictionaryWithContentsOfFile(
            platform::Bundle::mainBundle()->pathForResource("cache", "plist")));
    }
    return sharedInstance;
}

std::shared_ptr<GXCache> GXCache::withString(const std::string& address) { return withTimestampURLString(address); }

std::shared_ptr<GXCache> GXCache::withTimestampURLString(const std::string& address) {
    std::shared_ptr<GXCache> shared = sharedGXCache();
    if (shared) {
        shared->setTimestampURLString(address);
    }
    return shared;
}

void GXCache::forgetSharedGXCache() {
    std::lock_guard lock(sharedMutex);
    sharedInstance.reset();
}

std::string GXCache::filePath(const std::string& name) const {
    return FileManager::join(_documentsDirectory, safeFileName(name));
}

std::optional<platform::Data> GXCache::getObjectNamed(const std::string& name) const {
    return FileManager::contentsAtPath(filePath(name));
}

bool GXCache::addToCacheWithData(const platform::Data& data, const std::string& name) {
    // The folder is created before the name is checked, so even a call with an empty name leaves
    // the cache folder in place.
    FileManager::createDirectory(_documentsDirectory);
    if (name.empty()) {
        return false;
    }
    std::string path = filePath(name);
    if (!FileManager::writeAtomically(path, data)) {
        return false;
    }
    // The time is set from the application's clock so that isTooOld compares it with nowInSeconds
    // on that same clock.
    stampWithNow(path);
    return true;
}

void GXCache::deleteFromCacheWithObject(const std::string& name) {
    std::string path = filePath(name);
    if (FileManager::fileSize(path)) {
        FileManager::removeItem(path);
    }
}

std::int64_t GXCache::getFileAgeWithFileName(const std::string& name) const {
    return modificationSeconds(filePath(name));
}

bool GXCache::hasDataWithString(const std::string& name) {
    if (usesDatabase()) {
        return GXContentCache::hasDataWithString(name);
    }
    // The file itself: the cache folder's own name is kept from feeds'
    // folders (see folderPathForName), so it is not looked up as one of them.
    return !name.empty() && platform::FileManager::fileExists(filePath(name));
}

bool GXCache::isTooOld(std::int64_t maximumAge, const std::string& objectName) {
    if (usesDatabase()) {
        return GXContentCache::isTooOld(maximumAge, objectName);
    }
    // Example: a file stamped 1000, now 1700, maximum age 600: 700 > 600, so it is too old. A file
    // without a readable time counts as 0.
    return nowInSeconds() - getFileAgeWithFileName(objectName) > maximumAge;
}

bool GXCache::isExpiredWithString(const std::string& name) {
    if (usesDatabase()) {
        return GXContentCache::isExpiredWithString(name);
    }
    // Example: a file stamped 1000 against a server time of 1200 is expired; one stamped 1300 is
    // not.
    return getFileAgeWithFileName(name) < getTimeInterval();
}
