#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "helpers/GXCache/GXContentCache.h"

// The framework's cache, one for the whole process. Remote models keep the
// documents they download in it by a cache key and judge them by age.
//
// cache.plist's "useDatabase" chooses the mode. In file mode a document named
// N is the file documentsDirectory + "/" + N, holding the bytes as downloaded,
// and its age is the file's modification time. In database mode the documents
// live in the content cache's tables, as with Cache. The file operations
// (getObjectNamed, addToCacheWithData, deleteFromCacheWithObject,
// getFileAgeWithFileName) work on files in either mode; hasDataWithString,
// isTooOld and isExpiredWithString follow the mode. It writes no log lines.
//
// A model with cache key K, maximum age M and an address:
//   hasDataWithString(K) && !isTooOld(M, K)  → getObjectNamed(K)
//   stored but too old                       → setTimestampURLString(address), download
//   not stored                               → download
//   downloaded                               → addToCacheWithData(bytes, K)
class GXCache : public GXContentCache {
public:
    // Created from the package's cache.plist on first use; nothing when the
    // database mode's database cannot be opened.
    static std::shared_ptr<GXCache> sharedGXCache();
    // The shared instance, asking `address` for modification times from now on.
    static std::shared_ptr<GXCache> withString(const std::string& address);
    static std::shared_ptr<GXCache> withTimestampURLString(const std::string& address);
    // An instance of its own with the given settings (tests, measurements).
    static std::shared_ptr<GXCache> withDefines(platform::Value defines, std::string timestampURL = {});
    // The next sharedGXCache starts again from cache.plist and the current
    // documents folder.
    static void forgetSharedGXCache();

    void setTimestampURLString(const std::string& address) { _timestampAddress = address; }
    const std::string& timestampURL() const { return _timestampAddress; }
    bool usesDatabase() const { return db() != nullptr; }
    // Documents folder + "/cache".
    const std::string& documentsDirectory() const { return _documentsDirectory; }

    // Files.
    std::optional<platform::Data> getObjectNamed(const std::string& name) const;
    bool addToCacheWithData(const platform::Data& data, const std::string& name);
    void deleteFromCacheWithObject(const std::string& name);
    // Whole seconds since 1970; 0 when the file has no readable time.
    std::int64_t getFileAgeWithFileName(const std::string& name) const;

    // By mode.
    bool hasDataWithString(const std::string& name) override;
    using GXContentCache::isTooOld;
    bool isTooOld(std::int64_t maximumAge, const std::string& objectName) override;
    bool isExpiredWithString(const std::string& name) override;

private:
    GXCache(platform::Value defines, std::unique_ptr<GXDatabase> db, std::string timestampURL);
    std::string filePath(const std::string& name) const;

    std::string _documentsDirectory;
};
