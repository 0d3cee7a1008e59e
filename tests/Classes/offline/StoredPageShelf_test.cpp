// The reader's web pages in the content cache: found by their address, with
// their resources in their own folder, the newest kept when there are more
// than `maximumPages`.

#include "Classes/offline/StoredPageShelf.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

namespace {

// cache.plist's "maximumPages".
constexpr int maximumPages = 50;

// Each number gives its own address, while the path and query stay the same. No two test pages
// share a key.
std::string addressOf(int page) {
    return "http://m.vela.test/nyheter/side-" + std::to_string(page) + ".html?wf=iphoneApp";
}
// The title carries the number, so isStored can tell one page's text from another's.
std::string pageText(int page) {
    return "<html><head><title>Side " + std::to_string(page) + "</title></head><body></body></html>";
}

class StoredPageShelfTest : public ::testing::Test {
protected:
    // Moving the clock a second before every store gives each page a later store time than the one
    // before. Which page is "newest" then follows the order of the calls. A failed store is
    // reported with the page number.
    void storeAfterASecond(int page) {
        platform::Clock::advance(1);
        ASSERT_TRUE(StoredPageShelf::store(addressOf(page), pageText(page))) << page;
    }
    // This is true only when a page is found at that address and its html is exactly the text
    // stored for that number.
    bool isStored(int page) {
        auto stored = StoredPageShelf::find(addressOf(page));
        return stored && stored->html == pageText(page);
    }

    TemporaryHome home;
    NewsroomFixture server;
    TestEnvironment environment;
};

}  // namespace

// Pages 0 to 49 are stored at seconds 1 to 50, page 0 again at 51, page 50 at 52 and page 51 at
// 53. That makes 52 distinct pages, two over the maximum. The two with the oldest store times go:
// pages 1 and 2, stored at seconds 2 and 3. Page 0 stays because storing it again gave it the time
// 51.
TEST_F(StoredPageShelfTest, KeepsTheNewestPagesWhenThereAreMoreThanTheMaximum) {
    for (int page = 0; page < maximumPages; ++page) {
        storeAfterASecond(page);
    }
    storeAfterASecond(0);  // read again: now the newest
    storeAfterASecond(maximumPages);
    storeAfterASecond(maximumPages + 1);

    EXPECT_TRUE(isStored(0)) << "stored again, it is among the newest";
    EXPECT_FALSE(isStored(1)) << "the oldest went";
    EXPECT_FALSE(isStored(2)) << "the second oldest went";
    for (int page = 3; page <= maximumPages + 1; ++page) {
        EXPECT_TRUE(isStored(page)) << page;
    }
}

TEST_F(StoredPageShelfTest, FindsAPageByItsAddressWithItsPicturesInItsFolder) {
    const std::string picture = "http://static.vela.test/nyheter/bilder/124100_122x90.jpg";
    const std::string address = "http://m.vela.test/nyheter/flere-tar-bussen-til-morvik-124100.html?wf=iphoneApp";
    ASSERT_TRUE(StoredPageShelf::store(address, "<html><body><img src=\"" + picture + "\" alt=\"\"></body></html>"));

    // The lookup adds a "#bilde" fragment to an address that was stored without one and still
    // expects a hit.
    auto stored = StoredPageShelf::find(address + "#bilde");
    ASSERT_TRUE(stored) << "the fragment names a place in the same page";
    int pageId = StoredPageShelf::pageIdForAddress(address);
    EXPECT_EQ(stored->pageId, pageId);
    EXPECT_EQ(stored->address, address);
    // storedAt is the clock's seconds cast to a whole number. The clock does not move in this
    // test, so it equals now.
    EXPECT_EQ(stored->storedAt, static_cast<std::int64_t>(platform::Clock::now().timeIntervalSince1970()));
    const std::string local = std::to_string(pageId) + "/124100_122x90.jpg";
    EXPECT_EQ(stored->html, "<html><body><img src=\"" + local + "\" alt=\"\"></body></html>");
    EXPECT_TRUE(platform::FileManager::fileExists(home.documentsDirectory() + "/" + local));

    // The address without its query is a different key. A miss gives an empty result.
    EXPECT_FALSE(StoredPageShelf::find("http://m.vela.test/nyheter/flere-tar-bussen-til-morvik-124100.html"))
        << "another address is another page";
}
