/*
 * Decodes PNG, JPEG and GIF bytes with stb into RGBA pixels, after checking the signature and the
 * size the header declares against limits, and shrinks a picture whose longest side passes the
 * kept limit. Named images are found through a replaceable locator or the main bundle and cached
 * by file name in one process-wide state under a mutex, which also holds the drawing handler.
 * Encoding back to JPEG or PNG goes through stb's callback writers, which gather the output in a
 * Data.
 */
#include "platform/foundation/Image.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FetchLimits.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace platform {

namespace {

bool startsWith(const Data& bytes, const char* magic, std::size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

// stb also reads formats without a signature (TGA), which would turn garbage
// into a picture: only bytes that announce one of our three formats are decoded.
bool looksLikeSupportedPicture(const Data& bytes) {
    // Each signature is compared at the start of the bytes only; bytes shorter than a signature
    // never match it.
    return startsWith(bytes, "\x89PNG\r\n\x1a\n", 8) || startsWith(bytes, "\xFF\xD8\xFF", 3) ||
           startsWith(bytes, "GIF87a", 6) || startsWith(bytes, "GIF89a", 6);
}

// stb's write callback: each chunk the encoder produces is appended to the Data passed as context.
void appendToData(void* context, void* bytes, int size) {
    auto* data = static_cast<Data*>(context);
    auto* first = static_cast<std::uint8_t*>(bytes);
    data->insert(data->end(), first, first + size);
}

struct NamedImages {
    std::mutex mutex;
    Image::Locator locator;
    std::map<std::string, std::shared_ptr<Image>> loaded;
    Image::DrawHandler drawHandler;
};

NamedImages& namedImages() {
    // A function-local static, so the state is built on first use.
    static NamedImages state;
    return state;
}

std::string locate(NamedImages& state, const std::string& name) {
    // A locator, once set, takes precedence; without one, the main bundle's image resources are
    // searched.
    return state.locator ? state.locator(name) : Bundle::mainBundle()->pathForImageResource(name);
}

// A picture larger than `keptSide` is kept at that many pixels a side, with
// its size in points unchanged (its scale grows instead).
std::shared_ptr<Image> boundedImage(int width, int height, std::vector<std::uint8_t> rgba, double scale, int keptSide) {
    int longest = std::max(width, height);
    if (keptSide <= 0 || longest <= keptSide) {
        return std::make_shared<Image>(width, height, std::move(rgba), scale);
    }
    // For 4000×3000 with keptSide 2048, the factor 0.512 gives 2048×1536 (rounded to nearest, at
    // least 1), and scale 1 becomes 0.512, so 2048 / 0.512 still gives 4000 points across.
    double factor = static_cast<double>(keptSide) / longest;
    int keptWidth = std::max(1, static_cast<int>(width * factor + 0.5));
    int keptHeight = std::max(1, static_cast<int>(height * factor + 0.5));
    std::vector<std::uint8_t> kept(static_cast<std::size_t>(keptWidth) * keptHeight * 4);
    // The resize treats colour as sRGB with four channels and alpha in channel 3; strides of 0
    // mean tightly packed rows.
    stbir_resize_uint8_srgb(rgba.data(), width, height, 0, kept.data(), keptWidth, keptHeight, 0, 4, 3, 0);
    double keptScale = (scale > 0 ? scale : 1) * keptWidth / width;
    return std::make_shared<Image>(keptWidth, keptHeight, std::move(kept), keptScale);
}

}  // namespace

Image::Image(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, double scale)
    : _pixelWidth(pixelWidth), _pixelHeight(pixelHeight), _rgba(std::move(rgba)), _scale(scale > 0 ? scale : 1) {}

Image::DecodeLimits Image::fetchedPictureLimits() {
    return {FetchLimits::picturePixels, INT32_MAX, FetchLimits::pictureSide};
}

std::optional<std::pair<int, int>> Image::declaredPixelSize(const Data& bytes) {
    // stb takes the length as an int, so larger buffers are refused, and bytes without a supported
    // signature never reach stb.
    if (!looksLikeSupportedPicture(bytes) || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // stbi_info_from_memory reads only the header, not the pixels.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels)) {
        return std::nullopt;
    }
    return std::make_pair(width, height);
}

// JPEG, PNG or GIF; none for a picture whose header declares more pixels
// than FetchLimits allows, and one with a side longer than
// FetchLimits::pictureSide is scaled down to it.
std::shared_ptr<Image> Image::imageWithData(const Data& bytes, double scale) {
    return imageWithData(bytes, scale, fetchedPictureLimits());
}

std::shared_ptr<Image> Image::imageWithData(const Data& bytes, double scale, const DecodeLimits& limits) {
    // The header says how large the picture is: one past the limit is refused
    // before a pixel of it is decoded.
    auto declared = declaredPixelSize(bytes);
    // The pixel count is taken in long long, so two large int sides cannot overflow before the
    // comparison.
    if (!declared || static_cast<long long>(declared->first) * declared->second > limits.pixels ||
        declared->first > limits.side || declared->second > limits.side) {
        return nullptr;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    int length = static_cast<int>(bytes.size());
    // Asking for 4 channels makes stb return RGBA whatever the file holds; channels only reports
    // the original count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (!pixels) {
        return nullptr;
    }
    // The pixels are copied out so that stb's buffer can be freed at once.
    std::vector<std::uint8_t> rgba(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return boundedImage(width, height, std::move(rgba), scale, limits.keptSide);
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::string& path) {
    return imageWithContentsOfFile(path, fetchedPictureLimits());
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::string& path, const DecodeLimits& limits) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return nullptr;
    }
    // The whole file is read into memory before decoding; the decode limits apply only afterwards.
    Data bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string fileName = std::filesystem::path(path).filename().string();
    double scale = fileName.find("@2x") != std::string::npos ? 2 : 1;
    auto image = imageWithData(bytes, scale, limits);
    if (image) {
        image->setName(fileName);
    }
    return image;
}

std::shared_ptr<Image> Image::named(const std::string& name) {
    auto& state = namedImages();
    std::lock_guard lock(state.mutex);
    // A name without an extension is looked up as PNG: "logo" becomes "logo.png", and the cache is
    // keyed by that name.
    std::string fileName = std::filesystem::path(name).extension().empty() ? name + ".png" : name;
    if (auto found = state.loaded.find(fileName); found != state.loaded.end()) {
        return found->second;
    }
    // Lookup and loading happen while the mutex is held. A failed load is not cached, so the next
    // call tries again.
    std::string path = locate(state, fileName);
    if (path.empty()) {
        return nullptr;
    }
    auto image = imageWithContentsOfFile(path);
    if (image) {
        // The requested file name replaces the one taken from the path, so the image's name
        // matches its cache key.
        image->setName(fileName);
        state.loaded[fileName] = image;
    }
    return image;
}

void Image::setLocator(Locator locator) {
    auto& state = namedImages();
    std::lock_guard lock(state.mutex);
    state.locator = std::move(locator);
    // Changing the locator empties the cache, since cached pictures came from the old lookup.
    state.loaded.clear();
}

void Image::forgetNamedImages() {
    auto& state = namedImages();
    std::lock_guard lock(state.mutex);
    state.loaded.clear();
}

Data Image::JPEGRepresentation(double quality) const {
    Data encoded;
    // A quality of 0.8 becomes 80; a quality of 0 or less is held at 1, and anything above 1 is
    // held at 100.
    int stbQuality = std::clamp(static_cast<int>(quality * 100 + 0.5), 1, 100);
    stbi_write_jpg_to_func(appendToData, &encoded, _pixelWidth, _pixelHeight, 4, _rgba.data(), stbQuality);
    return encoded;
}

Data Image::PNGRepresentation() const {
    Data encoded;
    // The row stride is four bytes per pixel across the width.
    stbi_write_png_to_func(appendToData, &encoded, _pixelWidth, _pixelHeight, 4, _rgba.data(), _pixelWidth * 4);
    return encoded;
}

void Image::drawInRect(double x, double y, double width, double height) const {
    // The handler is copied under the lock and called after the lock is released, so a handler may
    // call Image's locking functions without blocking on the non-recursive mutex.
    DrawHandler handler;
    {
        auto& state = namedImages();
        std::lock_guard lock(state.mutex);
        handler = state.drawHandler;
    }
    if (handler) {
        handler(*this, x, y, width, height);
    }
}

void Image::setDrawHandler(DrawHandler handler) {
    auto& state = namedImages();
    std::lock_guard lock(state.mutex);
    state.drawHandler = std::move(handler);
}

}  // namespace platform
