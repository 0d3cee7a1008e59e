/*
 * Tests how pictures shown on screen get addresses for snapshots. Named package pictures map to a
 * bundle path. Pictures made in memory get a numbered PNG name that is kept only while recent
 * snapshots used it.
 */
#include "app/browser/PictureShelf.h"

#include <gtest/gtest.h>

#include "platform/foundation/Image.h"

using platform::Image;

namespace {

// A 1 by 1 picture built from four RGBA bytes; each call gives a new picture object.
std::shared_ptr<Image> redPixel() { return std::make_shared<Image>(1, 1, std::vector<std::uint8_t>{255, 0, 0, 255}); }

// Takes the text after the last slash. Without a slash, rfind gives npos, which plus one wraps to
// 0, so the whole address is returned.
std::string fileNameOf(const std::string& address) { return address.substr(address.rfind('/') + 1); }

}  // namespace

TEST(PictureShelfTest, APackagePictureIsServedFromTheBundleByItsName) {
    PictureShelf shelf;
    auto named = Image::named("tab_blog.png");
    ASSERT_TRUE(named);
    EXPECT_EQ(shelf.addressOf(named), "/bundle/tab_blog.png");
}

TEST(PictureShelfTest, APictureMadeInMemoryIsServedAsPNGWhileItWasOnScreenInOneOfTheLastTwoSnapshots) {
    PictureShelf shelf;
    auto picture = redPixel();
    std::string address = shelf.addressOf(picture);
    ASSERT_EQ(address.rfind("/picture/", 0), 0u) << address;
    EXPECT_EQ(shelf.addressOf(picture), address) << "the same picture keeps its address";
    EXPECT_NE(shelf.addressOf(redPixel()), address) << "another picture gets its own";

    // Trace: the picture is addressed before snapshot 1 and again before snapshot 2. After
    // snapshot 3 it was still in snapshot 2. After snapshot 4 it was in neither of the last two,
    // so it is dropped.
    shelf.snapshotWritten();
    auto png = shelf.png(fileNameOf(address));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(0, 4), "\x89PNG");
    // Decoding the served bytes must give back the same pixels.
    auto decoded = Image::imageWithData(platform::Data(png->begin(), png->end()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba(), picture->rgba());

    EXPECT_EQ(shelf.addressOf(picture), address) << "shown again in the next snapshot";
    shelf.snapshotWritten();
    EXPECT_TRUE(shelf.png(fileNameOf(address))) << "in the last snapshot";
    shelf.snapshotWritten();
    EXPECT_TRUE(shelf.png(fileNameOf(address))) << "still in the snapshot before the last";
    shelf.snapshotWritten();
    EXPECT_FALSE(shelf.png(fileNameOf(address))) << "gone once off screen for two snapshots";
}

TEST(PictureShelfTest, NamesThatAreNoShelvedPictureFindNothing) {
    PictureShelf shelf;
    shelf.addressOf(redPixel());
    // Only the exact name of a shelved picture is found. Another extension, no extension, an
    // unknown or negative number, extra path parts and the empty name all find nothing.
    for (const char* name : {"1", "1.jpg", ".png", "x.png", "-1.png", "99.png", "1.png/../../etc/passwd", ""}) {
        EXPECT_FALSE(shelf.png(name)) << name;
    }
    // The first picture made in memory is named 1.png, and it can be served before any snapshot
    // has been written.
    EXPECT_TRUE(shelf.png("1.png"));
}
