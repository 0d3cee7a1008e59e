/*
 * Gives each picture on screen an address the page can fetch, and serves numbered pictures back as
 * PNG bytes. addressOf files a picture on the shelf of the snapshot being written, and reuses the
 * number the picture had in either of the two previous snapshots. snapshotWritten rotates the
 * three shelves, so a picture missing from two snapshots in a row loses the reference held here.
 * png searches all three shelves under the mutex and encodes the image after the lock is released.
 */
#include "app/browser/PictureShelf.h"

#include <charconv>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Image.h"

std::string PictureShelf::addressOf(const std::shared_ptr<platform::Image>& image) {
    if (!image) {
        return "";
    }
    const std::string& name = image->name();
    // A name goes out as a bundle address only when the bundle finds a resource for it and the
    // name holds no slash, so the address has exactly one segment after "/bundle/".
    if (!name.empty() && !platform::Bundle::mainBundle()->pathForImageResource(name).empty() &&
        name.find('/') == std::string::npos) {
        return "/bundle/" + name;
    }
    std::lock_guard lock(_mutex);
    auto key = image.get();
    auto shelved = _shown.find(key);
    if (shelved == _shown.end()) {
        std::optional<Shelved> earlier;
        for (const Shelf* shelf : {&_last, &_beforeLast}) {
            // The first shelf that holds this same image wins, so _last is preferred over
            // _beforeLast and a picture keeps its number across snapshots.
            if (auto found = shelf->find(key); !earlier && found != shelf->end() && found->second.image == image) {
                earlier = found->second;
            }
        }
        // A picture found in neither earlier shelf takes the next number, counted from 1.
        shelved = _shown.emplace(key, earlier.value_or(Shelved{_nextNumber++, image})).first;
    }
    return "/picture/" + std::to_string(shelved->second.number) + ".png";
}

void PictureShelf::snapshotWritten() {
    std::lock_guard lock(_mutex);
    _beforeLast = std::move(_last);
    _last = std::move(_shown);
    _shown.clear();
}

std::optional<std::string> PictureShelf::png(const std::string& fileName) const {
    std::uint64_t number = 0;
    const std::string suffix = ".png";
    // compare answers nonzero on a mismatch, so names such as "7.PNG", "7.jpg" or a bare ".png"
    // are refused.
    if (fileName.size() <= suffix.size() || fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix)) {
        return std::nullopt;
    }
    auto [end, failure] = std::from_chars(fileName.data(), fileName.data() + fileName.size() - suffix.size(), number);
    // Every character before the suffix must be a digit that from_chars consumed: "12a.png" stops
    // at 'a' and is refused, and so is "-3.png".
    if (failure != std::errc() || end != fileName.data() + fileName.size() - suffix.size()) {
        return std::nullopt;
    }
    std::shared_ptr<platform::Image> image;
    {
        std::lock_guard lock(_mutex);
        for (const Shelf* shelf : {&_shown, &_last, &_beforeLast}) {
            for (const auto& [key, shelved] : *shelf) {
                if (shelved.number == number) {
                    image = shelved.image;
                }
            }
        }
    }
    if (!image) {
        return std::nullopt;
    }
    // The local shared_ptr keeps the image alive even if snapshotWritten drops it meanwhile, and
    // the encoding runs outside the lock so addressOf is not held up.
    platform::Data bytes = image->PNGRepresentation();
    return std::string(bytes.begin(), bytes.end());
}
