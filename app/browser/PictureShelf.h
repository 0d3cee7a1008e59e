#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {
class Image;
}

// The pictures the simulator page may fetch: those of the package by name
// (served from the bundle), and every other picture on screen — thumbnails
// read from the home's image folders, pictures downloaded or drawn in memory
// — under a number, as PNG, for as long as it was on screen in one of the last
// two snapshots. No file is reached through it.
class PictureShelf {
public:
    // On the main thread, while a snapshot is written: the picture's address.
    std::string addressOf(const std::shared_ptr<platform::Image>& image);
    // On the main thread, once a snapshot is written: pictures shown in
    // neither it nor the one before are let go.
    void snapshotWritten();

    // From any thread: "NUMBER.png" as PNG bytes.
    std::optional<std::string> png(const std::string& fileName) const;

private:
    struct Shelved {
        std::uint64_t number;
        std::shared_ptr<platform::Image> image;
    };
    mutable std::mutex _mutex;
    using Shelf = std::map<const platform::Image*, Shelved>;
    Shelf _shown;       // in the snapshot being written
    Shelf _last;        // in the last snapshot written
    Shelf _beforeLast;  // in the one before it
    std::uint64_t _nextNumber = 1;
};
