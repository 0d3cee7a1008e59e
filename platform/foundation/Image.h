#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

// A decoded picture: RGBA pixels with a scale (2 for pictures named "@2x"), so
// that its size in points is its size in pixels divided by the scale.
class Image {
public:
    Image(int pixelWidth, int pixelHeight, std::vector<std::uint8_t> rgba, double scale = 1);

    // How a picture is decoded: refused when its header declares more than
    // `pixels` pixels or a side longer than `side`; kept at most `keptSide`
    // pixels a side (0: at its own size).
    struct DecodeLimits {
        long long pixels;
        int side;
        int keptSide;
    };
    // Pictures fetched from servers and the package's (FetchLimits).
    static DecodeLimits fetchedPictureLimits();

    // JPEG, PNG or GIF (its first frame); none for bytes that are no such
    // picture or that the limits refuse. Without limits, the fetched ones.
    static std::shared_ptr<Image> imageWithData(const Data& bytes, double scale = 1);
    static std::shared_ptr<Image> imageWithData(const Data& bytes, double scale, const DecodeLimits& limits);
    static std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path);
    static std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path, const DecodeLimits& limits);

    // The size in pixels a picture's header declares (width, height); none
    // for bytes that are no JPEG, PNG or GIF.
    static std::optional<std::pair<int, int>> declaredPixelSize(const Data& bytes);

    // A picture of the application package by its file name ("logo.png"; a name
    // without extension is tried as ".png"); none when the package has no such
    // file. Pictures are kept once loaded.
    static std::shared_ptr<Image> named(const std::string& name);

    // Where named pictures are found: a function from a name to a file path, or
    // "" when there is none. The default asks the application package.
    using Locator = std::function<std::string(const std::string& name)>;
    static void setLocator(Locator locator);  // an empty locator restores the default
    static void forgetNamedImages();

    int pixelWidth() const { return _pixelWidth; }
    int pixelHeight() const { return _pixelHeight; }
    double scale() const { return _scale; }
    double width() const { return _pixelWidth / _scale; }  // points
    double height() const { return _pixelHeight / _scale; }
    const std::vector<std::uint8_t>& rgba() const { return _rgba; }

    // The package name it was loaded by, or the file name; empty for pictures
    // made from bytes.
    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    Data JPEGRepresentation(double quality) const;  // quality 0…1
    Data PNGRepresentation() const;

    // Drawing goes to whatever the user interface installs as the current
    // drawing; without one it does nothing.
    void drawInRect(double x, double y, double width, double height) const;
    using DrawHandler = std::function<void(const Image& image, double x, double y, double width, double height)>;
    static void setDrawHandler(DrawHandler handler);

private:
    int _pixelWidth;
    int _pixelHeight;
    std::vector<std::uint8_t> _rgba;
    double _scale;
    std::string _name;
};

}  // namespace platform
