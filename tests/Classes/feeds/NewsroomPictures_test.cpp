// The pictures the newsroom's feeds name, in every size the screens ask for:
// each one is there, is a picture of the size its name says, and carries a
// publication date; every clip also has a stream.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Classes/feeds/Article.h"
#include "Classes/feeds/RssObject.h"
#include "Classes/feeds/Video.h"
#include "Classes/feeds/VideoRssObject.h"
#include "FeedTestSupport.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "support/NewsroomFixture.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using platform::URLConnection;
using platform::URLRequest;

namespace {

// Every size variant of a clip's picture: the enclosure itself, the list
// thumbnail, the video screens' postfix and the page flicker's size.
const std::vector<std::string> clipPostfixes = {".jpg", "_122x90.jpg", "_246x138.jpg", "_568x320.jpg"};
constexpr int enclosureWidth = 480;
constexpr int enclosureHeight = 270;

std::vector<std::string> pictureFeedsIn(const std::string& contentDirectory, const std::string& folder) {
    std::vector<std::string> addresses;
    fs::path root(contentDirectory);
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        if (entry.path().extension() == ".rss") {
            addresses.push_back("http://" + fs::relative(entry.path(), root).generic_string());
        }
    }
    return addresses;
}

// The category feeds written with the others; the Video tab's archive,
// district and empty feeds have tests of their own (NewsroomVideoContent).
bool isVideoTabsOwnFeed(const std::string& address) {
    for (const char* name : {"/arkiv.rss", "/distrikt.rss", "/sommer.rss"}) {
        std::string ending(name);
        if (address.size() >= ending.size() &&
            address.compare(address.size() - ending.size(), ending.size(), ending) == 0) {
            return true;
        }
    }
    return false;
}

// The size a picture's name asks for ("…_122x90.jpg"), else the enclosure's.
std::pair<int, int> sizeNamedBy(const std::string& address) {
    std::string name = address.substr(address.rfind('/') + 1);
    int width = 0;
    int height = 0;
    char end = 0;
    std::size_t underscore = name.rfind('_');
    if (underscore != std::string::npos &&
        std::sscanf(name.c_str() + underscore, "_%dx%d.jp%c", &width, &height, &end) == 3) {
        return {width, height};
    }
    return {enclosureWidth, enclosureHeight};
}

class NewsroomPicturesTest : public ::testing::Test {
protected:
    // The picture addresses of every item of every feed in `folder`, as the
    // screens make them.
    std::set<std::string> articlePictures() {
        std::set<std::string> addresses;
        for (const char* folder : {"blogg.vela.test/morvik/kategori", "www.vela.test/rss"}) {
            for (const std::string& feed : pictureFeedsIn(server.contentDirectory(), folder)) {
                RssObject reader(feed, parent);
                for (const platform::Value& story : reader.stories()) {
                    std::string address = Article::withStory(story).imageURLString;
                    if (!address.empty() && address.find("jpghttp") == std::string::npos) {
                        addresses.insert(address);
                    }
                }
            }
        }
        return addresses;
    }

    std::set<std::string> clipIds() {
        std::set<std::string> ids;
        for (const std::string& feed : pictureFeedsIn(server.contentDirectory(), "api.vela.test/video/morvik")) {
            if (isVideoTabsOwnFeed(feed)) {
                continue;
            }
            VideoRssObject reader(feed, parent);
            for (const platform::Value& story : reader.stories()) {
                ids.insert(Video::withStory(story, "").progId);
            }
        }
        return ids;
    }

    void expectPicture(const std::string& address) {
        SCOPED_TRACE(address);
        auto result = URLConnection::sendSynchronousRequest(URLRequest(address, 10));
        ASSERT_FALSE(result.error);
        ASSERT_EQ(result.response->statusCode(), 200);
        EXPECT_EQ(result.response->MIMEType(), "image/jpeg");
        EXPECT_FALSE(result.response->valueForHTTPHeaderField("Last-Modified").empty());
        auto image = platform::Image::imageWithData(result.data);
        ASSERT_TRUE(image);
        auto [width, height] = sizeNamedBy(address);
        EXPECT_EQ(image->pixelWidth(), width);
        EXPECT_EQ(image->pixelHeight(), height);
    }

    NewsroomFixture server;
    TestEnvironment environment;  // after the newsroom: it ends while the newsroom is there
    std::shared_ptr<RecordingParent> parent = std::make_shared<RecordingParent>();
};

TEST_F(NewsroomPicturesTest, EveryArticlePictureIsThereInItsSize) {
    std::set<std::string> pictures = articlePictures();
    EXPECT_GT(pictures.size(), 200u);
    for (const std::string& address : pictures) {
        expectPicture(address);
    }
}

TEST_F(NewsroomPicturesTest, EveryClipHasItsPictureInEverySizeAndAStream) {
    std::set<std::string> ids = clipIds();
    ASSERT_EQ(ids.size(), 96u);
    for (const std::string& id : ids) {
        for (const std::string& postfix : clipPostfixes) {
            expectPicture(
                Video::imageAddressWithPostfix("http://static.vela.test/video/morvik/" + id + ".jpg", postfix));
        }
        auto resolved = URLConnection::sendSynchronousRequest(
            URLRequest("http://resolver.vela.test/resolve?progId=" + id, 10));
        ASSERT_FALSE(resolved.error) << id;
        EXPECT_EQ(resolved.response->statusCode(), 200) << id;
    }
}

TEST_F(NewsroomPicturesTest, AHeadRequestAnswersWithTheModificationTimeAndNoBody) {
    for (const char* path : {"/blogg/morvik/77100_122x90.jpg", "/nyheter/bilder/124259_122x90.jpg",
                             "/video/morvik/100096.jpg", "/video/morvik/100001_246x138.jpg"}) {
        SCOPED_TRACE(path);
        URLRequest request("http://static.vela.test" + std::string(path), 10);
        request.setHTTPMethod("HEAD");
        auto result = URLConnection::sendSynchronousRequest(request);
        ASSERT_FALSE(result.error);
        EXPECT_EQ(result.response->statusCode(), 200);
        EXPECT_EQ(result.response->valueForHTTPHeaderField("Last-Modified"), "Mon, 20 Aug 2012 12:00:00 GMT");
        EXPECT_TRUE(result.data.empty());
    }
}

}  // namespace
