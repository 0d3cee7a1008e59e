// The Video tab's documents as the shipped newsroom serves them.
#include <gtest/gtest.h>

#include <set>

#include "../feeds/FeedTestSupport.h"
#include "Classes/frontpage/ArticleFrontPageParser.h"
#include "Classes/feeds/Video.h"
#include "Classes/feeds/VideoRssObject.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/XMLParser.h"
#include "support/NewsroomFixture.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

// Base for the root document and every feed; clipsOf appends the file name.
const std::string feeds = "http://api.vela.test/video/morvik/";

class NewsroomVideoContentTest : public ::testing::Test {
protected:
    // Blocks until the server answers. The result holds the body and, when a response came back,
    // its status code.
    static URLConnection::Result get(const std::string& address) {
        return URLConnection::sendSynchronousRequest(URLRequest(address, 10));
    }
    // Reads the feed through VideoRssObject, which reports to the recording parent. Each story
    // becomes a Video whose thumbnail takes the same _246x138.jpg postfix the root headlines use.
    std::vector<Video> clipsOf(const std::string& feed) {
        VideoRssObject reader(feeds + feed, parent);
        std::vector<Video> clips;
        for (const Value& story : reader.stories()) {
            clips.push_back(Video::withStory(story, "_246x138.jpg"));
        }
        return clips;
    }

    NewsroomFixture server;
    TestEnvironment environment;
    std::shared_ptr<RecordingParent> parent = std::make_shared<RecordingParent>();
};

// The root document must carry the header, at least eight headlines and five categories, and every
// category feed must answer. Of the icons exactly one is blank and exactly one is missing; every
// other one must decode 25 pixels wide.
TEST_F(NewsroomVideoContentTest, TheRootDocumentHasHeadlinesCategoriesAndIconsOfEveryKind) {
    auto root = get(feeds + "root.xml");
    ASSERT_TRUE(root.succeeded());
    XMLParser parser(root.data);
    auto reader = std::make_shared<ArticleFrontPageParser>();
    parser.setDelegate(reader);
    ASSERT_TRUE(parser.parse());
    EXPECT_EQ(reader->itemHeader(), "Siste klipp");
    EXPECT_GE(reader->headlines().count(), 8u);
    ASSERT_GE(reader->categories().count(), 5u);
    int withoutIcon = 0;
    int missingIcon = 0;
    for (const Value& category : reader->categories().arrayRef()) {
        SCOPED_TRACE(category["cat_name"].string());
        EXPECT_TRUE(get(category["cat_url"].string()).succeeded());
        std::string icon = category["cat_image"].string();
        if (icon.empty()) {
            ++withoutIcon;
            continue;
        }
        auto answer = get(icon);
        // Only a real 404 counts as missing; any other answer, failed or not, must decode to a
        // picture.
        if (answer.response && answer.response->statusCode() == 404) {
            ++missingIcon;
        } else {
            auto picture = Image::imageWithData(answer.data);
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->pixelWidth(), 25);
        }
    }
    EXPECT_EQ(withoutIcon, 1);
    EXPECT_EQ(missingIcon, 1);
    for (const Value& headline : reader->headlines().arrayRef()) {
        std::string id = headline["guid"].string();
        // Each headline's guid must resolve, and its thumbnail, built with the postfix, must be
        // served.
        EXPECT_TRUE(get("http://resolver.vela.test/resolve?progId=" + id).succeeded()) << id;
        EXPECT_TRUE(get(Video::imageAddressWithPostfix(headline["image"].string(), "_246x138.jpg")).succeeded()) << id;
    }
}

TEST_F(NewsroomVideoContentTest, TheNewFeedsAreLongEmptyOrDatedTheOtherWay) {
    // Counts alerts raised while the three feeds are read; none may appear.
    FeedAlertWatcher alerts;
    EXPECT_GT(clipsOf("arkiv.rss").size(), 200u);
    EXPECT_TRUE(clipsOf("sommer.rss").empty());
    auto district = clipsOf("distrikt.rss");
    ASSERT_FALSE(district.empty());
    for (const Video& clip : district) {
        EXPECT_NE(clip.date.find("Sept"), std::string::npos);
        // Dates spelled with "Sept" must still parse to a publication date.
        EXPECT_TRUE(clip.publicationDate()) << clip.date;
    }
    EXPECT_EQ(alerts.count(), 0);
}

// In both feeds every clip must resolve to a reachable stream and a decodable full picture. Among
// the thumbnails, two ids answer 404 and one answers with bytes that are no picture.
TEST_F(NewsroomVideoContentTest, EveryNewClipHasAStreamAndItsPicturesSaveTheDeliberateFaults) {
    const std::set<std::string> missingThumbnails = {"100110", "100120"};
    const std::string notAPicture = "100105";
    for (const char* feed : {"arkiv.rss", "distrikt.rss"}) {
        for (const Video& clip : clipsOf(feed)) {
            SCOPED_TRACE(clip.progId);
            auto stream = get("http://resolver.vela.test/resolve?progId=" + clip.progId);
            ASSERT_TRUE(stream.succeeded());
            std::string playlist(stream.data.begin(), stream.data.end());
            std::size_t start = playlist.find("http://");
            std::string address = playlist.substr(start, playlist.find('<', start) - start);
            EXPECT_TRUE(get(address).succeeded()) << address;
            EXPECT_TRUE(Image::imageWithData(get("http://static.vela.test/video/morvik/" + clip.progId + ".jpg").data));
            auto thumbnail = get(clip.imageURLString);
            if (missingThumbnails.count(clip.progId)) {
                ASSERT_TRUE(thumbnail.response);
                EXPECT_EQ(thumbnail.response->statusCode(), 404);
            } else if (clip.progId == notAPicture) {
                EXPECT_TRUE(thumbnail.succeeded());
                EXPECT_FALSE(Image::imageWithData(thumbnail.data));
            } else {
                EXPECT_TRUE(Image::imageWithData(thumbnail.data));
            }
        }
    }
}

}  // namespace
