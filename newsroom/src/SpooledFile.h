#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace newsroom {

// The content of an uploaded part, written to a file as it arrives so that
// a large upload is never held in memory. The file goes when its last holder
// lets go of it, unless it was moved to where it is kept.
class SpooledFile {
public:
    // A new empty file in `directory`; none when it cannot be made.
    static std::shared_ptr<SpooledFile> create(const std::string& directory);
    ~SpooledFile();
    SpooledFile(const SpooledFile&) = delete;
    SpooledFile& operator=(const SpooledFile&) = delete;

    bool append(std::string_view bytes);
    // Writes what is buffered and closes the file; false when it could not be written whole.
    bool finish();

    std::size_t size() const { return _size; }
    const std::string& path() const { return _path; }
    std::optional<std::string> contents() const;
    // The file becomes `destination`, which is then no longer removed with it.
    bool moveTo(const std::string& destination);

private:
    SpooledFile(int descriptor, std::string path);

    int _descriptor;
    std::string _path;
    std::size_t _size = 0;
    bool _failed = false;
    bool _moved = false;
};

}  // namespace newsroom
