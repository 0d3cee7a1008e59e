/*
 * Writes a long upload to a uniquely named temporary file in a given directory, then reads it back
 * or moves it elsewhere. append keeps writing until all bytes are out or a write fails, after
 * which the file stays failed. finish closes the descriptor, and moveTo finishes first. The file
 * is unlinked on destruction unless it was moved.
 */
#include "newsroom/src/SpooledFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/foundation/FileManager.h"

namespace newsroom {

std::shared_ptr<SpooledFile> SpooledFile::create(const std::string& directory) {
    std::string path = platform::FileManager::join(directory, "part-XXXXXX");
    // mkostemp fills in the trailing XXXXXX in place, so path holds the real name afterwards.
    int descriptor = ::mkostemp(path.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    return std::shared_ptr<SpooledFile>(new SpooledFile(descriptor, std::move(path)));
}

SpooledFile::SpooledFile(int descriptor, std::string path) : _descriptor(descriptor), _path(std::move(path)) {}

SpooledFile::~SpooledFile() {
    if (_descriptor >= 0) {
        ::close(_descriptor);
    }
    // A moved file belongs to its destination and is left there.
    if (!_moved) {
        ::unlink(_path.c_str());
    }
}

bool SpooledFile::append(std::string_view bytes) {
    while (!_failed && !bytes.empty()) {
        ssize_t written = _descriptor < 0 ? -1 : ::write(_descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes also counts as failure, so the loop cannot spin without progress.
        if (written <= 0) {
            _failed = true;
            break;
        }
        _size += static_cast<std::size_t>(written);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return !_failed;
}

bool SpooledFile::finish() {
    if (_descriptor >= 0) {
        // A failed close marks the file failed too, and an earlier failure is kept.
        _failed = ::close(_descriptor) != 0 || _failed;
        _descriptor = -1;
    }
    return !_failed;
}

std::optional<std::string> SpooledFile::contents() const {
    auto bytes = platform::FileManager::contentsAtPath(_path);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

bool SpooledFile::moveTo(const std::string& destination) {
    finish();
    if (_failed) {
        return false;
    }
    // Another file system takes a copy.
    if (::rename(_path.c_str(), destination.c_str()) != 0 &&
        !(errno == EXDEV && platform::FileManager::copyItem(_path, destination) && ::unlink(_path.c_str()) == 0)) {
        return false;
    }
    // contents() reads from the new place from now on.
    _path = destination;
    _moved = true;
    return true;
}

}  // namespace newsroom
