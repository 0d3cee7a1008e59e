#include "app/browser/PictureShelf.h"

#include <charconv>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Image.h"

std::string PictureShelf::addressOf(const std::shared_ptr<platform::Image>& image) {
    if (!image) {
        return "";
    }
    const std::string& name = image->name();
    if (!name.empty() && !platform::Bundle::mainBundle()->pathForImageResource(name).empty() &&
        name.find('/') == std::string::npos) {
        return "/bundle/" + name;
    }
    std::lock_guard lock(_mutex);
    auto key = image.get();
    auto shelved = _current.find(key);
    if (shelved == _current.end()) {
        auto earlier = _previous.find(key);
        Shelved entry = earlier != _previous.end() && earlier->second.image == image ? earlier->second
                                                                                     : Shelved{_nextNumber++, image};
        shelved = _current.emplace(key, entry).first;
    }
    return "/picture/" + std::to_string(shelved->second.number) + ".png";
}

void PictureShelf::snapshotWritten() {
    std::lock_guard lock(_mutex);
    _previous = std::move(_current);
    _current.clear();
}

std::optional<std::string> PictureShelf::png(const std::string& fileName) const {
    std::uint64_t number = 0;
    const std::string suffix = ".png";
    if (fileName.size() <= suffix.size() || fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix)) {
        return std::nullopt;
    }
    auto [end, failure] = std::from_chars(fileName.data(), fileName.data() + fileName.size() - suffix.size(), number);
    if (failure != std::errc() || end != fileName.data() + fileName.size() - suffix.size()) {
        return std::nullopt;
    }
    std::shared_ptr<platform::Image> image;
    {
        std::lock_guard lock(_mutex);
        for (const auto* shelf : {&_current, &_previous}) {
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
    platform::Data bytes = image->PNGRepresentation();
    return std::string(bytes.begin(), bytes.end());
}
