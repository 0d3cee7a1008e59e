/*
 * Hands out one folder for upload parts. It is either one set by use, emptied on entry, or a
 * temporary one that path creates on first need, removed when replaced or on destruction; _mutex
 * guards both fields.
 */
#include "newsroom/src/UploadFolder.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/foundation/FileManager.h"

namespace newsroom {

UploadFolder::~UploadFolder() {
    if (_temporary) {
        platform::FileManager::removeItem(_path);
    }
}

void UploadFolder::use(const std::string& folder) {
    std::lock_guard lock(_mutex);
    if (_temporary) {
        platform::FileManager::removeItem(_path);
        _temporary = false;
    }
    // Parts of uploads a killed run was reading.
    platform::FileManager::removeItem(folder);
    platform::FileManager::createDirectory(folder);
    _path = folder;
}

std::string UploadFolder::path() {
    std::lock_guard lock(_mutex);
    if (_path.empty()) {
        std::error_code failure;
        std::filesystem::path pattern = std::filesystem::temp_directory_path(failure) / "vela-newsroom-uploads-XXXXXX";
        std::string name = pattern.string();
        // mkdtemp fills in the XXXXXX in place, hence the writable buffer; on failure _path stays
        // empty and the next call tries again.
        if (!failure && ::mkdtemp(name.data())) {
            _path = name;
            _temporary = true;
        }
    }
    return _path;
}

}  // namespace newsroom
