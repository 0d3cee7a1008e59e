#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "helpers/GXCache/GXDatabase.h"
#include "platform/foundation/Value.h"

namespace platform {
class Image;
}

// The content cache over one SQLite connection: feed documents (table
// `xmlobject`) and pages (table `html`), each stored whole as a binary
// property list with the time of its last write; the images of a document's
// items in documents folder + "/" + object name; a page's resources in
// documents folder + "/" + page identifier. Limits come from cache.plist.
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
// file or folder names they never reach outside the documents folder (see
// safeFileName).
class GXContentCache {
public:
    using Images = std::vector<std::shared_ptr<platform::Image>>;

    // What getTimeInterval answers when the server's time cannot be read:
    // later than any stored time, so the stored copy counts as expired.
    static constexpr std::int64_t unknownServerTime = 2147483647;
    static constexpr double timestampRequestTimeout = 1.5;
    // After an update with images, files older than the newest by more than
    // this many seconds are leftovers of earlier versions.
    static constexpr double leftoverImageAge = 60;
    // The most surplus pages one page clean-up removes.
    static constexpr int surplusPagesPerCleanup = 50;

    virtual ~GXContentCache();
    GXContentCache(const GXContentCache&) = delete;
    GXContentCache& operator=(const GXContentCache&) = delete;

    // Documents.
    virtual bool hasDataWithString(const std::string& name);
    platform::Value getValue(const std::string& column, const std::string& objectName);
    virtual bool isTooOld(std::int64_t maximumAge, const std::string& objectName);
    virtual bool isExpiredWithString(const std::string& name);
    bool addToCacheWithArray(const platform::Value& document, const std::string& objectName);
    bool addToCacheWithArray(const platform::Value& items, const std::string& objectName,
                             const Images& images);
    bool updateCacheWithArray(const platform::Value& document, const std::string& objectName);
    bool updateCacheWithArray(const platform::Value& items, const std::string& objectName,
                              const Images& images);
    void deleteObject(const std::string& name);
    // "xmlobject" or "html"; anything else does nothing.
    void cleanCacheWithType(const std::string& type);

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

    // The file name an item's image is stored under: the image address after
    // its last "/", without line breaks; empty for an item without an image.
    static std::string filenameForImageAddress(const std::string& address);
    // Everything after a file name's first "."; empty when it has none.
    static std::string extensionOfFilename(const std::string& filename);
    // A name as one file or folder name inside a folder: ordinary names stay
    // as they are; empty names, "." and "..", names holding "/" or a NUL, and
    // names too long for the file system become "unsafe-name-" + their SHA-1.
    static std::string safeFileName(const std::string& name);
    // Documents folder + "/" + the safe folder form of `name`.
    static std::string folderPathForName(const std::string& name);
    // A document's name as its image folder's name: the safe file name, and
    // names the cache's own folders and files use ("cache", page identifiers,
    // the hashed names, database files) hashed too, so a list titled "cache"
    // or "7" never shares a folder (or a clean-up) with them.
    static std::string safeFolderName(const std::string& name);
    static bool isReservedFolderName(const std::string& name);
    // Documents folder + "/" + the page identifier: a page's resources.
    static std::string pageFolderPath(int pageId);

    static constexpr const char* cacheFolderName = "cache";
    static constexpr const char* unsafeNamePrefix = "unsafe-name-";

protected:
    GXContentCache(platform::Value defines, std::unique_ptr<GXDatabase> db,
                   std::string timestampAddress, bool writesLog);

    void log(const std::string& line) const;
    static std::int64_t nowInSeconds();
    // The file's modification time in whole seconds since 1970; 0 when unknown.
    static std::int64_t modificationSeconds(const std::string& path);
    // Stamps a file the cache wrote with the application's clock, which is
    // what every age of the cache is measured against.
    static void stampWithNow(const std::string& path);

    std::string _timestampAddress;

private:
    platform::Array rowsForQuery(const std::string& sql, const platform::Array& bindArray = {});
    platform::Value firstRow(const std::string& sql, const platform::Array& bindArray = {});
    std::optional<platform::Data> serialise(const platform::Value& document) const;
    platform::Value deserialise(const platform::Value& stored) const;
    bool writeDocument(const platform::Value& document, const std::string& name, bool update);
    bool writeDocumentWithImages(const platform::Value& items, const std::string& name,
                                 const Images& images, bool update);
    bool writePage(const std::string& html, const std::string& name, int pageId, bool update);
    bool isStoredTimeOlderThan(std::int64_t maximumAge, const std::string& layerKey,
                               const std::string& sql, const platform::Array& bindArray);
    void removeLeftoverImages(const std::string& folder) const;
    bool writeImage(const platform::Image& image, const std::string& filename,
                    const std::string& path) const;
    void cleanDocuments();
    void cleanPages();
    bool deletePages(const platform::Array& rows);
    bool beginTransaction();
    bool commitTransaction(bool begun);
    static std::string hashedName(const std::string& name);

    platform::Value _defines;
    std::unique_ptr<GXDatabase> _db;
    platform::Value _result = platform::Value::dictionary();
    Images _images;
    int _maxImages = 0;
    bool _writesLog;
};
