#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The names and files of the content cache in the documents folder: a
// document's image folder is named after the document, a page's resource
// folder after its identifier, and the framework cache keeps its files in
// "cache". Names come from feeds, so every one becomes a single safe file or
// folder name first.
class CacheFiles {
public:
    static constexpr const char* cacheFolderName = "cache";
    static constexpr const char* unsafeNamePrefix = "unsafe-name-";

    // The file name an item's image is stored under: the image address after
    // its last "/", without line breaks; empty for an item without an image.
    static std::string filenameForImageAddress(const std::string& address);
    // Everything after a file name's first "."; empty when it has none.
    static std::string extensionOfFilename(const std::string& filename);
    // A name as one file or folder name inside a folder: ordinary names stay
    // as they are; empty names, "." and "..", names holding "/" or a NUL, and
    // names too long for the file system become "unsafe-name-" + their SHA-1.
    static std::string safeFileName(const std::string& name);
    // A document's name as its image folder's name: the safe file name, with
    // the names the cache's own folders and files use ("cache", page
    // identifiers, the hashed names, database files) hashed too, so a list
    // titled "cache" or "7" never shares a folder, or a clean-up, with them.
    static std::string safeFolderName(const std::string& name);
    static bool isReservedFolderName(const std::string& name);
    // Documents folder + "/" + the safe folder form of `name`.
    static std::string folderPathForName(const std::string& name);
    // Documents folder + "/" + the page identifier: a page's resources.
    static std::string pageFolderPath(int pageId);

    struct StoredFile {
        std::string path;
        double modified;
    };
    // The regular files of a folder with their modification times.
    static std::vector<StoredFile> filesOfFolder(const std::string& folder);
    // Only a folder: an odd name must never take a database file with it.
    static void removeFolderIfPresent(const std::string& path);
    // The file's modification time in whole seconds since 1970; 0 when unknown.
    static std::int64_t modificationSeconds(const std::string& path);
    // Stamps a file the cache wrote with the application's clock, which is
    // what every age of the cache is measured against.
    static void stampWithNow(const std::string& path);
    // Now on the application's clock, in whole seconds since 1970.
    static std::int64_t nowInSeconds();

private:
    static std::string hashedName(const std::string& name);
};
