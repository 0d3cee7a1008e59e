/*
 * Unit tests for VideoScreenSupport's helpers, run under a fixed test clock with English text and
 * the Oslo time zone. They check which programme id strings are accepted, and how records built
 * from stories choose their id and thumbnail address.
 */
#include "Classes/clips/VideoScreenSupport.h"
#include "Classes/feeds/Story.h"

#include <gtest/gtest.h>

#include "Classes/frontpage/ArticleTableViewCell.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TimeZone.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

// 2012-09-04 12:00 UTC, 14:00 in Oslo.
constexpr double noon = 1'346'760'000;

class VideoScreenSupportTest : public ::testing::Test {
protected:
    // Set in each test so that formatted text does not depend on the machine running it.
    void SetUp() override {
        Localization::setLanguage("en");
        TimeZone::setDefault("Europe/Oslo");
    }
    TestEnvironment environment{noon};
};

TEST_F(VideoScreenSupportTest, OnlyDecimalProgrammeIdsAreTaken) {
    EXPECT_EQ(VideoScreenSupport::progIdFromText("100001"), 100001);
    // Rejected inputs: empty, letters, a sign, an exponent, a leading space and a fourteen-digit
    // value.
    for (const char* text : {"", "12ab", "-5", "1e5", " 100001", "99999999999999"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(VideoScreenSupport::progIdFromText(text));
    }
}

TEST_F(VideoScreenSupportTest, RecordsTakeTheirIdFromTheKeyTheirDocumentUses) {
    Value stories = Value::array({Value{
        {"title", "Klipp"}, {"guid", "100001"}, {"progId", "200001"}, {"image", "http://static.vela.test/a.jpg"}}});
    // Passing true takes the id from "guid" and false takes it from "progId". The suffix replaces
    // ".jpg" in the image address, and no image is loaded yet.
    auto headline = VideoScreenSupport::videosWithStories(Story::listOf(stories), "_246x138.jpg", nullptr, "Video",
                                                          true);
    auto clip = VideoScreenSupport::videosWithStories(Story::listOf(stories), "_246x138.jpg", nullptr, "Video", false);
    ASSERT_EQ(headline.size(), 1u);
    EXPECT_EQ(headline[0]->progId, "100001");
    EXPECT_EQ(clip[0]->progId, "200001");
    EXPECT_EQ(clip[0]->imageURLString, "http://static.vela.test/a_246x138.jpg");
    EXPECT_FALSE(clip[0]->image);
}

}  // namespace
