#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {
class Image;
}

// The images of one document's items: documents folder + "/" + the safe
// folder form of the document's name, one file per item image. Files with
// the extension "jpg", "jpeg" or "gif" are written as JPEG at quality 1.0,
// "png" as PNG; other kinds are not kept.
class ImageFolder {
public:
    using Images = std::vector<std::shared_ptr<platform::Image>>;

    // After an update, files older than the newest by more than this many
    // seconds are leftovers of earlier versions.
    static constexpr double leftoverImageAge = 60;

    explicit ImageFolder(const std::string& name);
    const std::string& path() const { return _path; }

    // False for an empty file name, one without extension, or a file that
    // exists; true (writing nothing) for a kind of file that is not kept.
    bool addImage(const std::shared_ptr<platform::Image>& image, const std::string& filename) const;
    bool fileExists(const std::string& filename) const;
    // One image per item: its stored file (by the item's "filename"), or the placeholder.
    Images images(const platform::Value& items, const std::shared_ptr<platform::Image>& placeholder) const;
    // Files older than `maximumAge` seconds go; then, while more than `limit`
    // remain, the oldest. A limit below 1 leaves the age pass alone; a folder
    // holding no more than `limit` files is left as it is.
    void clean(std::int64_t limit, double maximumAge) const;

    // The images of a stored document's items (images[i] belongs to item i,
    // by its "filename"). A first write starts the folder afresh; an update
    // overwrites the files and then removes the leftovers of earlier versions.
    void writeItemImages(const platform::Value& items, const Images& images, bool update) const;

private:
    static bool writeImage(const platform::Image& image, const std::string& filename, const std::string& path);
    void removeLeftoverImages() const;

    std::string _path;
};
