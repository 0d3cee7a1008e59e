/*
 * Exercises RootDocumentCache against a local test server, a temporary home folder and a clock
 * fixed at cacheNoon. One test walks decide() from an empty cache through ageing and a change on
 * the server. Another stores the root document's categories, headlines and item header, reads them
 * back and then replaces them. A third fetches category icons into the Video folder under the
 * documents directory. Every call builds a fresh RootDocumentCache over the same Cache key, so
 * whatever one call sees of an earlier one has come through the cache or the files, not through
 * the object.
 */
#include "Classes/frontpage/RootDocumentCache.h"

#include <gtest/gtest.h>

#include "cacheModule/Cache.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Image.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

// The test clock's start in seconds; Last-Modified times on the server are set as offsets from it.
constexpr double cacheNoon = 1'346'760'000;
const std::string rootAddress = "http://api.vela.test/video/morvik/root.xml";

// PNG bytes of a uniform 3×3 image for the server to serve; the icon test checks that the width of
// 3 comes back.
std::string pngBytes() {
    Image image(3, 3, std::vector<std::uint8_t>(36, 200));
    Data bytes = image.PNGRepresentation();
    return std::string(bytes.begin(), bytes.end());
}

class RootDocumentCacheTest : public ::testing::Test {
protected:
    RootDocumentCache documentCache() { return RootDocumentCache(Cache::withString(rootAddress), "Video"); }

    int getsOf(const std::string& path) {
        return static_cast<int>(server->requestsFor("static.vela.test", path).size());
    }

    TemporaryHome home;
    NewsroomFixture server{NewsroomFixture::TemporaryContent{}};
    TestEnvironment environment{cacheNoon};
};

TEST_F(RootDocumentCacheTest, TheStoredCopyIsTakenWhileFreshOrUnchangedOnTheServer) {
    server.writeDocument("api.vela.test", "/video/morvik/root.xml", "<root/>");
    newsroom::Route route{"api.vela.test", "/video/morvik/root.xml"};
    server->setLastModified(route, Date(cacheNoon - 3600));
    EXPECT_EQ(documentCache().decide(300), RootDocumentCache::Decision::fetchAdding);

    documentCache().store(Value::array({Value{{"cat_name", "Sport"}}}), Value::array(), std::nullopt, false);
    struct Step {
        double advance;
        double lastModified;
        RootDocumentCache::Decision decision;
    };
    // Advances add up. After 300 s the copy is exactly the maximum age and is still taken. At 301
    // s it is older, but the server's Last-Modified is still an hour before storage, so the copy
    // stays. Then Last-Modified moves 100 s past the store time and the decision turns to
    // fetchReplacing.
    const Step steps[] = {
        {300, cacheNoon - 3600, RootDocumentCache::Decision::storedCopy},   // as old as the maximum age
        {1, cacheNoon - 3600, RootDocumentCache::Decision::storedCopy},     // older, unchanged
        {0, cacheNoon + 100, RootDocumentCache::Decision::fetchReplacing},  // older, changed on the server
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.advance);
        Clock::advance(step.advance);
        server->setLastModified(route, Date(step.lastModified));
        EXPECT_EQ(documentCache().decide(300), step.decision);
    }
}

TEST_F(RootDocumentCacheTest, AReloadReplacesAndDropsWhatTheNewDocumentLacks) {
    Value categories = Value::array({Value{{"cat_name", "Sport"}}});
    Value headlines = Value::array({Value{{"title", "Klipp"}, {"guid", "100001"}}});
    documentCache().store(categories, headlines, std::string("Siste"), false);
    auto stored = documentCache().read();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->categories[0]["cat_name"].string(), "Sport");
    ASSERT_TRUE(stored->headlines);
    EXPECT_EQ((*stored->headlines)[0]["guid"].string(), "100001");
    EXPECT_EQ(stored->itemHeader, "Siste");

    Value fewer = Value::array({Value{{"cat_name", "Kultur"}}});
    // With the replacing flag set, an empty headline array and no item header leave neither
    // stored, and only the new category remains.
    documentCache().store(fewer, Value::array(), std::nullopt, true);
    stored = documentCache().read();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->categories.count(), 1u);
    EXPECT_EQ(stored->categories[0]["cat_name"].string(), "Kultur");
    EXPECT_FALSE(stored->headlines);
    EXPECT_FALSE(stored->itemHeader);
    EXPECT_EQ(documentCache().headerObjectName(), "Video_headlines_header");
}

TEST_F(RootDocumentCacheTest, CategoryIconsComeFromTheFolderTheNetworkOrNowhere) {
    server.writeDocument("static.vela.test", "/ikoner/sport.png", pngBytes());
    server.writeDocument("static.vela.test", "/ikoner/tekst.png", "this is no picture");
    // A file named by a parent-directory step, served as a valid picture, checks that such a name
    // cannot lead outside the icon folder.
    server.writeDocument("static.vela.test", "/ikoner/..", pngBytes());

    // An empty address yields a placeholder named dummy_icon.png rather than nothing; a missing
    // file, a body that is no picture and an address with no slash yield nothing.
    auto empty = documentCache().iconForCategory("", 5);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->name(), "dummy_icon.png");
    EXPECT_FALSE(documentCache().iconForCategory("http://static.vela.test/ikoner/mangler.png", 5)) << "404";
    EXPECT_FALSE(documentCache().iconForCategory("http://static.vela.test/ikoner/tekst.png", 5)) << "not a picture";
    EXPECT_FALSE(documentCache().iconForCategory("no-slash.png", 5));

    auto icon = documentCache().iconForCategory("http://static.vela.test/ikoner/sport.png", 5);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelWidth(), 3);
    EXPECT_TRUE(FileManager::fileExists(home.documentsDirectory() + "/Video/sport.png"));
    EXPECT_TRUE(documentCache().iconForCategory("http://static.vela.test/ikoner/sport.png", 5));
    EXPECT_EQ(getsOf("/ikoner/sport.png"), 1) << "the stored icon is not fetched again";

    // A name that climbs out of the folder is kept inside it, or not at all.
    auto outside = FileManager::contentsOfDirectory(home.documentsDirectory());
    documentCache().iconForCategory("http://static.vela.test/ikoner/..", 5);
    EXPECT_EQ(FileManager::contentsOfDirectory(home.documentsDirectory()), outside);
}

}  // namespace
