/*
 * Keeps item images as files in one folder per name, each stored under the safe form of its file
 * name. writeImage picks JPEG or PNG encoding by extension, writes the file atomically and stamps
 * it with the current time. Those stamps drive clean, which prunes by age and then by count, and
 * removeLeftoverImages, which after an update drops files the latest write did not touch. images
 * reads the folder back, decodes each stored file at most once however many items name it, and
 * falls back to a placeholder.
 */
#include "helpers/GXCache/ImageFolder.h"

#include <algorithm>
#include <map>

#include "helpers/GXCache/CacheFiles.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Image.h"

using platform::Data;
using platform::FileManager;
using platform::Value;

namespace {

bool isKeptExtension(const std::string& extension) {
    return extension == "jpg" || extension == "jpeg" || extension == "gif" || extension == "png";
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

ImageFolder::ImageFolder(const std::string& name) : _path(CacheFiles::folderPathForName(name)) {}

bool ImageFolder::writeImage(const platform::Image& image, const std::string& filename, const std::string& path) {
    std::string extension = CacheFiles::extensionOfFilename(filename);
    Data bytes;
    if (extension == "jpg" || extension == "jpeg" || extension == "gif") {
        bytes = image.JPEGRepresentation(1.0);
    } else if (extension == "png") {
        bytes = image.PNGRepresentation();
    } else {
        return false;
    }
    // An encoder that yields no bytes counts as a failure, so no empty file is written.
    if (bytes.empty() || !FileManager::writeAtomically(path, bytes)) {
        return false;
    }
    // This stamp is what clean and removeLeftoverImages compare.
    CacheFiles::stampWithNow(path);
    return true;
}

bool ImageFolder::addImage(const std::shared_ptr<platform::Image>& image, const std::string& filename) const {
    // The folder is created even when the name is then refused.
    FileManager::createDirectory(_path);
    if (filename.empty() || CacheFiles::extensionOfFilename(filename).empty()) {
        return false;
    }
    std::string path = FileManager::join(_path, CacheFiles::safeFileName(filename));
    if (FileManager::fileExists(path)) {
        return false;
    }
    if (!isKeptExtension(CacheFiles::extensionOfFilename(filename))) {
        return true;  // a kind of file the cache does not keep
    }
    return image && writeImage(*image, filename, path);
}

bool ImageFolder::fileExists(const std::string& filename) const {
    return !filename.empty() && FileManager::fileExists(FileManager::join(_path, CacheFiles::safeFileName(filename)));
}

ImageFolder::Images ImageFolder::images(const Value& items, const std::shared_ptr<platform::Image>& placeholder) const {
    std::map<std::string, std::shared_ptr<platform::Image>> stored;
    for (const std::string& name : FileManager::contentsOfDirectory(_path)) {
        // Only names ending in jpg or png are listed; an item naming any other file gets the
        // placeholder.
        if (name.size() >= 4 && (endsWith(name, "jpg") || endsWith(name, "png"))) {
            stored.emplace(name, nullptr);  // decoded when an item asks for it
        }
    }
    Images found;
    for (const Value& item : items.arrayRef()) {
        auto file = stored.find(CacheFiles::safeFileName(item["filename"].string()));
        // A file named by several items is decoded once, and the image is shared among them.
        if (file != stored.end() && !file->second) {
            file->second = platform::Image::imageWithContentsOfFile(FileManager::join(_path, file->first));
        }
        // A file that cannot be decoded also yields the placeholder.
        bool usable = file != stored.end() && file->second;
        found.push_back(usable ? file->second : placeholder);
    }
    return found;
}

void ImageFolder::clean(std::int64_t limit, double maximumAge) const {
    std::vector<CacheFiles::StoredFile> files = CacheFiles::filesOfFolder(_path + "/");
    if (static_cast<std::int64_t>(files.size()) <= limit) {
        return;
    }
    double oldest = platform::Clock::now().timeIntervalSince1970() - maximumAge;
    std::vector<CacheFiles::StoredFile> kept;
    for (CacheFiles::StoredFile& file : files) {
        if (file.modified < oldest) {
            FileManager::removeItem(file.path);
        } else {
            kept.push_back(std::move(file));
        }
    }
    if (limit < 1 || static_cast<std::int64_t>(kept.size()) <= limit) {
        return;
    }
    // Oldest first, with ties broken by path so the same files go on every run. For example, with
    // limit 3 and 5 files, one of them past maximumAge: that one goes in the age pass, 4 remain,
    // and the single oldest is removed here.
    std::sort(kept.begin(), kept.end(), [](const CacheFiles::StoredFile& a, const CacheFiles::StoredFile& b) {
        return a.modified != b.modified ? a.modified < b.modified : a.path < b.path;
    });
    std::size_t surplus = kept.size() - static_cast<std::size_t>(limit);
    for (std::size_t index = 0; index < surplus; ++index) {
        FileManager::removeItem(kept[index].path);
    }
}

void ImageFolder::writeItemImages(const Value& items, const Images& images, bool update) const {
    if (!update) {
        // A first write empties the folder, so the existence check below only skips an item whose
        // safe name an earlier item already wrote.
        CacheFiles::removeFolderIfPresent(_path);
    }
    FileManager::createDirectory(_path);
    // The loop stops at the shorter of items and images.
    for (std::size_t index = 0; index < items.count() && index < images.size(); ++index) {
        std::string filename = items[index]["filename"].string();
        if (filename.empty() || !images[index]) {
            continue;
        }
        std::string path = FileManager::join(_path, CacheFiles::safeFileName(filename));
        if (!update && FileManager::fileExists(path)) {
            continue;
        }
        writeImage(*images[index], filename, path);
    }
    if (update) {
        removeLeftoverImages();
    }
}

void ImageFolder::removeLeftoverImages() const {
    std::vector<CacheFiles::StoredFile> files = CacheFiles::filesOfFolder(_path);
    if (files.empty()) {
        return;
    }
    double newest = std::max_element(files.begin(), files.end(), [](auto& a, auto& b) {
                        return a.modified < b.modified;
                    })->modified;
    for (const CacheFiles::StoredFile& file : files) {
        // For example, if the newest file is stamped at 1000 seconds, files stamped before 940 go.
        // The files of this update are all stamped close to the newest, so they stay.
        if (file.modified < newest - leftoverImageAge) {
            FileManager::removeItem(file.path);
        }
    }
}
