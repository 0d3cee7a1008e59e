#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "helpers/GXCache/CacheFiles.h"
#include "helpers/GXCache/CacheTable.h"
#include "helpers/GXCache/GXDatabase.h"
#include "helpers/GXCache/ImageFolder.h"
#include "helpers/GXCache/ServerTimestamp.h"
#include "helpers/GXCache/StoredDocuments.h"
#include "helpers/GXCache/StoredPages.h"
#include "platform/foundation/Value.h"

namespace platform {
class Image;
}

// The content cache over one SQLite connection: feed documents (table
// `xmlobject`, StoredDocuments) and pages (table `html`, StoredPages), each
// stored whole as a binary property list with the time of its last write; the
// images of a document's items in its ImageFolder (documents folder + "/" +
// object name); a page's resources in documents folder + "/" + page
// identifier; the server's modification time from ServerTimestamp. Limits
// come from cache.plist.
//
// Cache (the screens' cache) and GXCache (the framework's shared cache in its
// database mode) are this class; Cache writes its failures to the log,
// GXCache writes none.
//
// Rows read by hasDataWithString/hasDataWithInt and the stored times read by
// isTooOld are kept in `result` for the object's life and are not refreshed
// by writes through it.
//
// Names come from feeds. They are bound as SQL parameters, and when used as
// file or folder names they never reach outside the documents folder nor
// into the cache's own folders (see CacheFiles).
class GXContentCache {
public:
    using Images = ImageFolder::Images;

    static constexpr std::int64_t unknownServerTime = ServerTimestamp::unknownServerTime;
    static constexpr double timestampRequestTimeout = ServerTimestamp::timestampRequestTimeout;
    static constexpr double leftoverImageAge = ImageFolder::leftoverImageAge;
    static constexpr int surplusPagesPerCleanup = StoredPages::surplusPagesPerCleanup;
    static constexpr const char* cacheFolderName = CacheFiles::cacheFolderName;
    static constexpr const char* unsafeNamePrefix = CacheFiles::unsafeNamePrefix;

    virtual ~GXContentCache();
    GXContentCache(const GXContentCache&) = delete;
    GXContentCache& operator=(const GXContentCache&) = delete;

    // Documents.
    virtual bool hasDataWithString(const std::string& name);
    platform::Value getValue(const std::string& column, const std::string& objectName);
    virtual bool isTooOld(std::int64_t maximumAge, const std::string& objectName);
    virtual bool isExpiredWithString(const std::string& name);
    // The same against a server time asked for already (off the main
    // thread, with ServerTimestamp): after isTooOld.
    bool isExpiredAgainst(const std::string& name, std::int64_t serverSeconds) const;
    bool addToCacheWithArray(const platform::Value& document, const std::string& objectName);
    bool addToCacheWithArray(const platform::Value& items, const std::string& objectName, const Images& images);
    bool updateCacheWithArray(const platform::Value& document, const std::string& objectName);
    bool updateCacheWithArray(const platform::Value& items, const std::string& objectName, const Images& images);
    // The same without copying the items: their file names are added for the
    // write and taken off again, so `items` ends as it was.
    bool addToCacheWithArray(platform::Value& items, const std::string& objectName, const Images& images);
    bool updateCacheWithArray(platform::Value& items, const std::string& objectName, const Images& images);
    void deleteObject(const std::string& name);
    // The document stored as `from` is stored as `to` from now on, as old as
    // it was, and its pictures move with it unless `to` has a folder already.
    // False when there is nothing to move or `to` holds a document.
    bool renameObject(const std::string& from, const std::string& to);
    // "xmlobject" or "html"; anything else does nothing.
    void cleanCacheWithType(const std::string& type);
    // The same, but the documents named in `kept` (and their pictures) stay
    // however old they are.
    void cleanCacheWithType(const std::string& type, const std::set<std::string>& kept);

    // Pages.
    bool hasDataWithInt(int pageId);
    platform::Value getValue(const std::string& column, int pageId);
    bool isTooOld(std::int64_t maximumAge, int pageId);
    bool isExpiredWithInt(int pageId);
    bool addToCacheWithHTML(const std::string& html, const std::string& objectName, int pageId);
    bool updateCacheWithHTML(const std::string& html, const std::string& objectName, int pageId);
    void deleteHTMLWithId(int rowId, int pageId);
    // Downloads the images, style sheets and scripts a page refers to into
    // documents folder + "/<pageId>" and answers the page pointing at them.
    std::string findImagesScriptsAndCssFilesInHTML(const std::string& html, int pageId);

    // Images.
    bool addImage(const std::shared_ptr<platform::Image>& image, const std::string& filename,
                  const std::string& folder);
    bool fileExists(const std::string& filename, const std::string& folder) const;
    // One image per item: its stored file, or the placeholder.
    Images getImages(const std::string& folder, const platform::Value& objects);
    void cleanImages(const std::string& folder);
    void cleanImages(const std::string& folder, int maximum);

    // The server's modification time of the timestamp address ("Last-Modified"
    // of a HEAD request) in whole seconds since 1970, or unknownServerTime.
    std::int64_t getTimeInterval() const;

    const platform::Value& defines() const { return _defines; }
    GXDatabase* db() const { return _db.get(); }
    const platform::Value& result() const { return _result; }
    const Images& images() const { return _images; }
    int maxImages() const { return _maxImages; }

    // Names (see CacheFiles).
    static std::string filenameForImageAddress(const std::string& address) {
        return CacheFiles::filenameForImageAddress(address);
    }
    static std::string extensionOfFilename(const std::string& filename) {
        return CacheFiles::extensionOfFilename(filename);
    }
    static std::string safeFileName(const std::string& name) { return CacheFiles::safeFileName(name); }
    static std::string safeFolderName(const std::string& name) { return CacheFiles::safeFolderName(name); }
    static bool isReservedFolderName(const std::string& name) { return CacheFiles::isReservedFolderName(name); }
    static std::string folderPathForName(const std::string& name) { return CacheFiles::folderPathForName(name); }
    static std::string pageFolderPath(int pageId) { return CacheFiles::pageFolderPath(pageId); }

protected:
    GXContentCache(platform::Value defines, std::unique_ptr<GXDatabase> db, std::string timestampAddress,
                   bool writesLog);

    void log(const std::string& line) const { _table.log(line); }
    static std::int64_t nowInSeconds() { return CacheFiles::nowInSeconds(); }
    static std::int64_t modificationSeconds(const std::string& path) { return CacheFiles::modificationSeconds(path); }
    static void stampWithNow(const std::string& path) { CacheFiles::stampWithNow(path); }

    std::string _timestampAddress;

private:
    bool writeItemsWithFileNames(platform::Value& items, const std::string& name, const Images& images, bool update);

    platform::Value _defines;
    std::unique_ptr<GXDatabase> _db;
    platform::Value _result = platform::Value::dictionary();
    CacheTable _table;
    StoredDocuments _documents;
    StoredPages _pages;
    Images _images;
    int _maxImages = 0;
};
