/*
 * Tests Image decoding and encoding, lookup of named pictures in the main bundle, drawing through
 * an installed handler, and the pixel limits applied to decoded pictures. Pictures are built in
 * memory by checkerboard or greyPNG, or assembled chunk by chunk by declaringPNG, then read back
 * through imageWithData. Named lookups run in a fixture that points the main bundle at its own
 * temporary folder. The fixture clears the cache of named images before and after each test, so
 * every test loads its pictures fresh.
 */
#include "platform/foundation/Image.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FetchLimits.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

// Builds row-major RGBA with red alternating dark and light, so neighbouring pixels differ. Green
// and blue grow with x and y and wrap modulo 256 on large pictures: x = 63 gives 1260, stored as
// 236.
std::shared_ptr<Image> checkerboard(int width, int height) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool dark = (x + y) % 2 == 0;
            rgba.insert(rgba.end(), {std::uint8_t(dark ? 10 : 240), std::uint8_t(x * 20), std::uint8_t(y * 30), 255});
        }
    }
    return std::make_shared<Image>(width, height, rgba);
}

Data imageDataOf(const std::string& text) { return Data(text.begin(), text.end()); }

// The smallest GIF: one transparent pixel.
const std::string onePixelGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    43);

// Missing parent folders are created first, since images/ and elsewhere/ do not exist yet.
void writeFile(const std::filesystem::path& path, const Data& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(ImageTest, PNGKeepsEveryPixel) {
    auto original = checkerboard(5, 3);
    // PNG is lossless, so every RGBA byte must come back unchanged.
    auto decoded = Image::imageWithData(original->PNGRepresentation());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 5);
    EXPECT_EQ(decoded->pixelHeight(), 3);
    EXPECT_EQ(decoded->rgba(), original->rgba());
}

TEST(ImageTest, JPEGQualityTradesSizeForFidelity) {
    auto original = checkerboard(64, 64);
    Data fine = original->JPEGRepresentation(1.0);
    // Lower quality must give fewer bytes for the same 64 × 64 picture.
    Data coarse = original->JPEGRepresentation(0.1);
    EXPECT_LT(coarse.size(), fine.size());
    auto decoded = Image::imageWithData(fine);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 64);
    EXPECT_EQ(decoded->pixelHeight(), 64);
    // Red of the first two pixels: dark then light survives compression.
    EXPECT_LT(decoded->rgba()[0], 80);
    EXPECT_GT(decoded->rgba()[4], 160);
}

TEST(ImageTest, GIFGivesItsFirstFrame) {
    auto image = Image::imageWithData(imageDataOf(onePixelGif));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 1);
    EXPECT_EQ(image->pixelHeight(), 1);
}

TEST(ImageTest, BytesThatAreNoPictureGiveNone) {
    // Twenty bytes keep the start of the PNG but cut the picture off.
    Data png = checkerboard(4, 4)->PNGRepresentation();
    Data cutPng(png.begin(), png.begin() + 20);
    Data tgaHeader = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 1, 2, 3};
    struct Case {
        const char* what;
        Data bytes;
    };
    for (const auto& [what, bytes] : std::vector<Case>{{"nothing", {}},
                                                       {"text", imageDataOf("<html>Not found</html>")},
                                                       {"a PNG cut short", cutPng},
                                                       {"a JPEG signature only", imageDataOf("\xFF\xD8\xFF\xE0")},
                                                       {"a TGA, which is no format of ours", tgaHeader}}) {
        // Each case must give a null image rather than a partly filled one.
        EXPECT_FALSE(Image::imageWithData(bytes)) << what;
    }
}

class NamedImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the fixture's address make the folder unique, so parallel runs do not
        // share pictures.
        folder = std::filesystem::temp_directory_path() / ("vela-images-" + std::to_string(getpid()) + "-" +
                                                           std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        writeFile(folder / "logo.png", checkerboard(6, 4)->PNGRepresentation());
        writeFile(folder / "images" / "arrow@2x.png", checkerboard(30, 110)->PNGRepresentation());
        Bundle::setMainBundlePath(folder.string());
        // Clearing the cache keeps a picture loaded by an earlier test from being returned for the
        // same name.
        Image::forgetNamedImages();
    }
    void TearDown() override {
        // Resets everything that SetUp and the tests changed, before the folder is deleted.
        Bundle::useDefaultMainBundle();
        Image::setLocator({});
        Image::forgetNamedImages();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_F(NamedImageTest, FindsPackagePicturesByNameWithTheirScale) {
    auto logo = Image::named("logo.png");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->name(), "logo.png");
    EXPECT_EQ(logo->width(), 6);
    EXPECT_EQ(logo->height(), 4);
    // Same pointer: a name without an extension finds logo.png, and the second lookup returns the
    // cached image.
    EXPECT_EQ(Image::named("logo"), logo) << "a name without extension is a PNG, and loaded once";

    auto arrow = Image::named("arrow@2x.png");
    ASSERT_TRUE(arrow) << "found below a subfolder";
    EXPECT_EQ(arrow->pixelWidth(), 30);
    // The @2x suffix sets scale 2, so the size in points is half the pixels: 30 × 110 becomes 15 ×
    // 55.
    EXPECT_EQ(arrow->scale(), 2);
    EXPECT_EQ(arrow->width(), 15);
    EXPECT_EQ(arrow->height(), 55);

    EXPECT_FALSE(Image::named("missing.png"));
    // A name leading out of the bundle folder, an empty name and a missing file all give none.
    EXPECT_FALSE(Image::named("../logo.png"));
    EXPECT_FALSE(Image::named(""));
}

TEST_F(NamedImageTest, LocatorCanBeRedirected) {
    writeFile(folder / "elsewhere" / "other.png", checkerboard(2, 2)->PNGRepresentation());
    // The locator gives the path to load for a name. Here only logo.png is redirected.
    Image::setLocator([&](const std::string& name) {
        return name == "logo.png" ? (folder / "elsewhere" / "other.png").string() : std::string();
    });
    auto logo = Image::named("logo.png");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->pixelWidth(), 2);
    // After the locator is cleared, the name again gives the bundle's own logo, six pixels wide,
    // not the redirected picture.
    Image::setLocator({});
    EXPECT_EQ(Image::named("logo.png")->pixelWidth(), 6);
}

TEST_F(NamedImageTest, ADamagedFileGivesNone) {
    // The PNG signature followed by junk starts like a PNG but does not decode.
    writeFile(folder / "broken.png", imageDataOf("\x89PNG\r\n\x1a\n but nothing else"));
    EXPECT_FALSE(Image::named("broken.png"));
}

TEST(ImageDrawingTest, DrawingGoesToTheInstalledHandler) {
    auto image = checkerboard(2, 2);
    // With no handler installed, drawInRect does nothing.
    image->drawInRect(0, 0, 10, 10);  // nothing installed: nothing happens
    std::vector<double> seen;
    Image::setDrawHandler([&](const Image& drawn, double x, double y, double w, double h) {
        EXPECT_EQ(&drawn, image.get());
        seen = {x, y, w, h};
    });
    image->drawInRect(1, 2, 320, 44);
    // Clearing the handler stops this lambda, which captures locals by reference, from running
    // after the test, and leaves later tests with no handler.
    Image::setDrawHandler({});
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 320, 44}));
}

namespace {

// Callback for stb_image_write: appends each piece of output to the Data passed as context.
void appendTo(void* context, void* bytes, int size) {
    auto* data = static_cast<Data*>(context);
    data->insert(data->end(), static_cast<std::uint8_t*>(bytes), static_cast<std::uint8_t*>(bytes) + size);
}

// A grey picture that decodes: a few bytes per row once compressed.
Data greyPNG(int width, int height) {
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * height, 128);
    Data png;
    // One channel, each row width bytes long, every pixel 128.
    stbi_write_png_to_func(appendTo, &png, width, height, 1, grey.data(), width);
    return png;
}

std::uint32_t crc32Of(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // CRC-32 as PNG uses it. The mask 0u - (crc & 1u) is all ones when the low bit is set,
            // so the polynomial is applied only then, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Most significant byte first, as PNG stores lengths, sizes and checksums.
std::string bigEndian(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::string chunk(const std::string& type, const std::string& content) {
    // A PNG chunk: the content length, the type, the content, then the CRC of type and content
    // together.
    return bigEndian(static_cast<std::uint32_t>(content.size())) + type + content + bigEndian(crc32Of(type + content));
}

// A PNG of a few dozen bytes whose header declares a greyscale picture of
// `width` × `height`; its pixel data holds almost nothing.
Data declaringPNG(std::uint32_t width, std::uint32_t height) {
    // Width and height, plus five more bytes, fill the 13-byte header.
    std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x00\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) +
                      chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", "");
    return Data(png.begin(), png.end());
}

}  // namespace

// A picture past the pixel limit is refused from its header, whether its
// pixels would decode or not; one within it but larger than a screen shows
// is kept at the bounded size, the same size in points.
TEST(ImageTest, PicturesAreBoundedInPixels) {
    struct Case {
        const char* what;
        Data bytes;
        bool kept;
        int keptWidth;
        int keptHeight;
    };
    const int pastLimitSide = 4097;  // 4097 × 4097 is past 4096 × 4096
    // Checked at compile time, so the case stays past the limit if picturePixels changes.
    static_assert(static_cast<long long>(pastLimitSide) * pastLimitSide > FetchLimits::picturePixels);
    // The wide case keeps its 4:1 shape with the longer side cut to pictureSide. The tall case
    // scales the same way, and 600 scaled by pictureSide / 2048 gives the 300 listed. The 640 ×
    // 480 picture is small enough to stay as it is.
    const Case cases[] = {
        {"a small file declaring 16000 × 16000", declaringPNG(16000, 16000), false, 0, 0},
        {"a whole picture past the pixel limit", greyPNG(pastLimitSide, pastLimitSide), false, 0, 0},
        {"a wide picture within it", greyPNG(3072, 768), true, FetchLimits::pictureSide, FetchLimits::pictureSide / 4},
        {"a tall picture within it", greyPNG(600, 2048), true, 300, FetchLimits::pictureSide},
        {"a picture a screen shows as it is", greyPNG(640, 480), true, 640, 480},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.what);
        auto image = Image::imageWithData(example.bytes);
        // A refused picture gives null, and the refused cases stop here.
        ASSERT_EQ(image != nullptr, example.kept);
        if (!image) {
            continue;
        }
        EXPECT_EQ(image->pixelWidth(), example.keptWidth);
        EXPECT_EQ(image->pixelHeight(), example.keptHeight);
        EXPECT_EQ(image->rgba().size(), static_cast<std::size_t>(example.keptWidth) * example.keptHeight * 4);
        int width = 0;
        int height = 0;
        int channels = 0;
        // stbi_info_from_memory reads only the declared size from the header, for comparison with
        // the size in points.
        stbi_info_from_memory(example.bytes.data(), static_cast<int>(example.bytes.size()), &width, &height, &channels);
        // The scale is set so that points equal the declared pixels. Height may be off by rounding
        // after scaling.
        EXPECT_NEAR(image->width(), width, 0.01);  // points, as declared
        EXPECT_NEAR(image->height(), height, 2);
        EXPECT_NEAR(image->rgba()[0], 128, 2);  // grey stays grey
    }
}
