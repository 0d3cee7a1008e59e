// The feeds the newsroom ships, read the way the screens read them: every one
// must come through whole, with the shapes the screens and the other newsroom
// services (pictures, the stream resolver) count on.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "Classes/feeds/Article.h"
#include "Classes/feeds/RssObject.h"
#include "Classes/feeds/Video.h"
#include "Classes/feeds/VideoRssObject.h"
#include "FeedTestSupport.h"
#include "platform/foundation/RunLoop.h"
#include "support/NewsroomFixture.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// "http://<host>/<path>" of every .rss file below a folder of the content.
std::vector<std::string> feedsIn(const std::string& contentDirectory, const std::string& folder) {
    std::vector<std::string> addresses;
    fs::path root(contentDirectory);
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        if (entry.path().extension() == ".rss") {
            addresses.push_back("http://" + fs::relative(entry.path(), root).generic_string());
        }
    }
    std::sort(addresses.begin(), addresses.end());
    return addresses;
}

// The category feeds written with the others; the Video tab's archive,
// district and empty feeds have tests of their own (NewsroomVideoContent).
bool isVideoTabOwnFeed(const std::string& address) {
    // Matches on the end of the address only, whatever the host or folder.
    for (const char* name : {"/arkiv.rss", "/distrikt.rss", "/sommer.rss"}) {
        std::string ending(name);
        if (address.size() >= ending.size() &&
            address.compare(address.size() - ending.size(), ending.size(), ending) == 0) {
            return true;
        }
    }
    return false;
}

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool hasNorwegianLetters(const std::string& text) {
    // Searches for the UTF-8 byte sequences of each letter, so the text must be UTF-8 for a match.
    for (const char* letter : {"æ", "ø", "å", "Æ", "Ø", "Å"}) {
        if (text.find(letter) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class NewsroomFeedsTest : public ::testing::Test {
protected:
    NewsroomFixture server;
    TestEnvironment environment;  // after the newsroom: it ends while the newsroom is there
    // One parent shared by every reader in a test, so its log collects the calls from all feeds.
    std::shared_ptr<RecordingParent> parent = std::make_shared<RecordingParent>();
};

TEST_F(NewsroomFeedsTest, ArticleFeedsReadWhole) {
    std::vector<std::string> feeds = feedsIn(server.contentDirectory(), "blogg.vela.test/morvik/kategori");
    std::vector<std::string> news = feedsIn(server.contentDirectory(), "www.vela.test/rss");
    feeds.insert(feeds.end(), news.begin(), news.end());
    // The two folders together must hold at least 8 feeds, and each feed must have at least 24
    // stories.
    ASSERT_GE(feeds.size(), 8u);
    FeedAlertWatcher alerts;

    for (const std::string& url : feeds) {
        SCOPED_TRACE(url);
        RssObject reader(url, parent);
        ASSERT_GE(reader.stories().size(), 24u);
        // Guids must be unique within a feed, not across feeds. A missing guid counts as "", so
        // two stories without a guid in one feed fail.
        std::set<std::string> guids;
        int emptySummaries = 0;
        int withLetters = 0;
        for (const platform::Value& story : reader.stories()) {
            Article article = Article::withStory(story);
            EXPECT_FALSE(article.title.empty());
            EXPECT_TRUE(article.publicationDate()) << article.date;
            EXPECT_TRUE(guids.insert(article.guid.value_or("")).second) << "repeated guid " << *article.guid;
            EXPECT_EQ(article.link.rfind("http://", 0), 0u) << article.link;
            // Addresses containing "jpghttp" skip the shape check. Every other non-empty address
            // must be a static.vela.test picture ending in "_122x90.jpg".
            if (!article.imageURLString.empty() && article.imageURLString.find("jpghttp") == std::string::npos) {
                EXPECT_TRUE(startsWith(article.imageURLString, "http://static.vela.test/") &&
                            endsWith(article.imageURLString, "_122x90.jpg"))
                    << article.imageURLString;
            }
            // A bool adds 0 or 1. Each feed needs at least one story with an empty summary and one
            // whose title or summary has Norwegian letters.
            emptySummaries += article.summary.empty();
            withLetters += hasNorwegianLetters(article.title + article.summary);
        }
        EXPECT_GT(emptySummaries, 0) << "no CDATA-only description";
        EXPECT_GT(withLetters, 0);
    }
    // Over all the feeds, no alert may appear and the parent must get no calls at all.
    EXPECT_EQ(alerts.count(), 0);
    EXPECT_TRUE(parent->calls().empty());
}

TEST_F(NewsroomFeedsTest, VideoFeedsCarryProgrammeIdsTheResolverKnows) {
    std::vector<std::string> feeds = feedsIn(server.contentDirectory(), "api.vela.test/video/morvik");
    ASSERT_GE(feeds.size(), 4u);
    FeedAlertWatcher alerts;

    for (const std::string& url : feeds) {
        // The Video tab's own feeds are skipped here, whatever folder they are in.
        if (isVideoTabOwnFeed(url)) {
            continue;
        }
        SCOPED_TRACE(url);
        VideoRssObject reader(url, parent);
        ASSERT_GE(reader.stories().size(), 24u);
        for (const platform::Value& story : reader.stories()) {
            Video video = Video::withStory(story, "_246x138.jpg");
            // std::stol throws on a progId that is not a number, which fails the test. Ids must
            // lie between 100001 and 100099.
            long id = std::stol(video.progId);
            EXPECT_GE(id, 100001);
            EXPECT_LE(id, 100099);
            // The image address must be exactly the id-based address with the postfix applied, so
            // it can point to no other picture than this clip's.
            EXPECT_EQ(video.imageURLString, "http://static.vela.test/video/morvik/" + video.progId + "_246x138.jpg");
            EXPECT_TRUE(video.publicationDate()) << video.date;
            EXPECT_FALSE(video.title.empty());
        }
    }
    EXPECT_EQ(alerts.count(), 0);
}

}  // namespace
