/*
 * Turns names taken from feeds into file and folder names inside the documents folder, and reads
 * and sets the times of the files stored there. A name that could leave its folder, or is longer
 * than the file system allows, becomes a fixed prefix plus its SHA-1. Folder names are hashed as
 * well when they match the names the cache gives its own folders and files. Times are whole
 * seconds since 1970 on the application's clock, and 0 stands for a time that cannot be read.
 */
#include "helpers/GXCache/CacheFiles.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"

using platform::FileManager;

namespace {

constexpr std::size_t longestFileName = 255;

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isDecimalNumber(const std::string& name) {
    // A leading minus counts toward the number because page folders come from std::to_string of an
    // int: "-3" is reserved like "3", but "-" alone is not, since the size must exceed digits = 1.
    std::size_t digits = !name.empty() && name[0] == '-' ? 1 : 0;
    return name.size() > digits && name.find_first_not_of("0123456789", digits) == std::string::npos;
}

}  // namespace

std::string CacheFiles::filenameForImageAddress(const std::string& address) {
    std::size_t slash = address.rfind('/');
    std::string name = slash == std::string::npos ? address : address.substr(slash + 1);
    std::erase_if(name, [](char c) { return c == '\n' || c == '\r'; });
    return name;
}

std::string CacheFiles::extensionOfFilename(const std::string& filename) {
    // find takes the first dot, so "photo.tar.gz" gives "tar.gz" and ".profile" gives "profile".
    std::size_t dot = filename.find('.');
    return dot == std::string::npos ? std::string() : filename.substr(dot + 1);
}

std::string CacheFiles::safeFileName(const std::string& name) {
    bool safe = !name.empty() && name != "." && name != ".." && name.size() <= longestFileName &&
                name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
    return safe ? name : hashedName(name);
}

std::string CacheFiles::hashedName(const std::string& name) {
    // The result is 12 + 40 = 52 characters with no "/", so it always passes safeFileName, and its
    // prefix makes isReservedFolderName treat it as reserved.
    return unsafeNamePrefix + platform::Crypto::sha1Hex(name);
}

bool CacheFiles::isReservedFolderName(const std::string& name) {
    return name == cacheFolderName || isDecimalNumber(name) || name.starts_with(unsafeNamePrefix) ||
           endsWith(name, ".sqlite");
}

std::string CacheFiles::safeFolderName(const std::string& name) {
    // Reserved names skip safeFileName and are hashed even when short and ordinary, such as
    // "cache" or "7".
    return isReservedFolderName(name) ? hashedName(name) : safeFileName(name);
}

std::string CacheFiles::folderPathForName(const std::string& name) {
    return FileManager::join(platform::Home::documentsDirectory(), safeFolderName(name));
}

std::string CacheFiles::pageFolderPath(int pageId) {
    return FileManager::join(platform::Home::documentsDirectory(), std::to_string(pageId));
}

std::vector<CacheFiles::StoredFile> CacheFiles::filesOfFolder(const std::string& folder) {
    std::vector<StoredFile> files;
    for (const std::string& name : FileManager::contentsOfDirectory(folder)) {
        std::string path = FileManager::join(folder, name);
        if (!FileManager::fileSize(path)) {
            continue;
        }
        auto modified = FileManager::modificationDate(path);
        // A file whose time cannot be read is listed at 0, the earliest time there is.
        files.push_back({path, modified ? modified->timeIntervalSince1970() : 0});
    }
    return files;
}

void CacheFiles::removeFolderIfPresent(const std::string& path) {
    if (FileManager::isDirectory(path)) {
        FileManager::removeItem(path);
    }
}

std::int64_t CacheFiles::modificationSeconds(const std::string& path) {
    auto modified = FileManager::modificationDate(path);
    // floor rather than truncation, so a time before 1970 rounds down: -1.5 gives -2.
    return modified ? static_cast<std::int64_t>(std::floor(modified->timeIntervalSince1970())) : 0;
}

void CacheFiles::stampWithNow(const std::string& path) {
    FileManager::setModificationDate(path, platform::Clock::now());
}

std::int64_t CacheFiles::nowInSeconds() {
    return static_cast<std::int64_t>(std::floor(platform::Clock::now().timeIntervalSince1970()));
}
