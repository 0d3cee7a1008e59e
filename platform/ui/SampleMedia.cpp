#include "platform/ui/SampleMedia.h"

#include <cstdint>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Image.h"

namespace platform {

namespace {

// A sky over a sea: enough of a picture to be told wide from tall.
Data picture(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            bool sea = y > height * 2 / 3;
            pixel[0] = static_cast<std::uint8_t>(sea ? 20 : 120 + x * 100 / width);
            pixel[1] = static_cast<std::uint8_t>(sea ? 60 + y % 40 : 170);
            pixel[2] = static_cast<std::uint8_t>(sea ? 140 : 230);
            pixel[3] = 255;
        }
    }
    return Image(width, height, std::move(rgba)).JPEGRepresentation(0.8);
}

// An MPEG-4 file's type box followed by a media box of the same bytes every
// time (no player reads it here; the tip carries it as it is).
Data movieBytes(std::size_t size) {
    Data bytes = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm',
                  0, 0, 2, 0,  'i', 's', 'o', 'm', 'm', 'p', '4', '1'};
    std::size_t mediaSize = size - bytes.size();
    for (int shift : {24, 16, 8, 0}) {
        bytes.push_back(static_cast<std::uint8_t>(mediaSize >> shift));
    }
    bytes.insert(bytes.end(), {'m', 'd', 'a', 't'});
    std::uint32_t state = 0x2545F491u;
    while (bytes.size() < size) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes.push_back(static_cast<std::uint8_t>(state));
    }
    return bytes;
}

}  // namespace

void SampleMedia::fillIfMissing(const std::string& folder) {
    if (!FileManager::contentsOfDirectory(folder).empty()) {
        return;
    }
    FileManager::createDirectory(folder);
    FileManager::writeAtomically(FileManager::join(folder, widePicture), picture(640, 400));
    FileManager::writeAtomically(FileManager::join(folder, tallPicture), picture(400, 640));
    FileManager::writeAtomically(FileManager::join(folder, movie), movieBytes(movieSize));
}

}  // namespace platform
