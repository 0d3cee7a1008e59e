#include "platform/foundation/Image.h"
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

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

Data bytesOf(const std::string& text) { return Data(text.begin(), text.end()); }

// The smallest GIF: one transparent pixel.
const std::string onePixelGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00"
                              ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                              43);

void writeFile(const std::filesystem::path& path, const Data& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(ImageTest, PNGKeepsEveryPixel) {
    auto original = checkerboard(5, 3);
    auto decoded = Image::imageWithData(original->PNGRepresentation());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 5);
    EXPECT_EQ(decoded->pixelHeight(), 3);
    EXPECT_EQ(decoded->rgba(), original->rgba());
}

TEST(ImageTest, JPEGQualityTradesSizeForFidelity) {
    auto original = checkerboard(64, 64);
    Data fine = original->JPEGRepresentation(1.0);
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
    auto image = Image::imageWithData(bytesOf(onePixelGif));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 1);
    EXPECT_EQ(image->pixelHeight(), 1);
}

TEST(ImageTest, BytesThatAreNoPictureGiveNone) {
    Data png = checkerboard(4, 4)->PNGRepresentation();
    Data cutPng(png.begin(), png.begin() + 20);
    Data tgaHeader = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 1, 2, 3};
    struct Case {
        const char* what;
        Data bytes;
    };
    for (const auto& [what, bytes] : std::vector<Case>{{"nothing", {}},
                                                        {"text", bytesOf("<html>Not found</html>")},
                                                        {"a PNG cut short", cutPng},
                                                        {"a JPEG signature only", bytesOf("\xFF\xD8\xFF\xE0")},
                                                        {"a TGA, which is no format of ours", tgaHeader}}) {
        EXPECT_FALSE(Image::imageWithData(bytes)) << what;
    }
}

class NamedImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("vela-images-" + std::to_string(getpid()) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        writeFile(folder / "logo.png", checkerboard(6, 4)->PNGRepresentation());
        writeFile(folder / "images" / "arrow@2x.png", checkerboard(30, 110)->PNGRepresentation());
        Bundle::setMainBundlePath(folder.string());
        Image::forgetNamedImages();
    }
    void TearDown() override {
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
    EXPECT_EQ(Image::named("logo"), logo) << "a name without extension is a PNG, and loaded once";

    auto arrow = Image::named("arrow@2x.png");
    ASSERT_TRUE(arrow) << "found below a subfolder";
    EXPECT_EQ(arrow->pixelWidth(), 30);
    EXPECT_EQ(arrow->scale(), 2);
    EXPECT_EQ(arrow->width(), 15);
    EXPECT_EQ(arrow->height(), 55);

    EXPECT_FALSE(Image::named("missing.png"));
    EXPECT_FALSE(Image::named("../logo.png"));
    EXPECT_FALSE(Image::named(""));
}

TEST_F(NamedImageTest, LocatorCanBeRedirected) {
    writeFile(folder / "elsewhere" / "other.png", checkerboard(2, 2)->PNGRepresentation());
    Image::setLocator([&](const std::string& name) {
        return name == "logo.png" ? (folder / "elsewhere" / "other.png").string() : std::string();
    });
    auto logo = Image::named("logo.png");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->pixelWidth(), 2);
    Image::setLocator({});
    EXPECT_EQ(Image::named("logo.png")->pixelWidth(), 6);
}

TEST_F(NamedImageTest, ADamagedFileGivesNone) {
    writeFile(folder / "broken.png", bytesOf("\x89PNG\r\n\x1a\n but nothing else"));
    EXPECT_FALSE(Image::named("broken.png"));
}

TEST(ImageDrawingTest, DrawingGoesToTheInstalledHandler) {
    auto image = checkerboard(2, 2);
    image->drawInRect(0, 0, 10, 10);  // nothing installed: nothing happens
    std::vector<double> seen;
    Image::setDrawHandler([&](const Image& drawn, double x, double y, double w, double h) {
        EXPECT_EQ(&drawn, image.get());
        seen = {x, y, w, h};
    });
    image->drawInRect(1, 2, 320, 44);
    Image::setDrawHandler({});
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 320, 44}));
}
