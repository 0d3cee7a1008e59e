/*
 * Drives the clip list screen against feeds published on the test server. publishFeed writes an
 * RSS document and its last-modified time, and showList creates and shows a list. showListAgain
 * first tears down the current window and navigation, so the next visit goes through creation and
 * the stored list again. Tests check rows, thumbnails and their dictionary, the on-disk folder,
 * refresh and cache rules, alerts, playback, the details push and rotation. feedGets counts GETs
 * of the default feed path only.
 */
#include "Classes/clips/VideoListViewController.h"

#include <gtest/gtest.h>

#include "Classes/clips/VideoDetailsViewController.h"
#include "VideoTestSupport.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

using namespace platform;
using namespace video_test;

namespace {

const std::string feedPath = "/video/morvik/sport.rss";
const std::string feedURL = "http://" + apiHost + feedPath;
const std::string picture = "http://static.vela.test/video/morvik/100001.jpg";
const std::string thumbnailPath = "/video/morvik/100001_246x138.jpg";

class VideoListViewControllerTest : public VideoScreenTest {
protected:
    // By default the feed is marked as changed one hour before the fixture's noon, which is older
    // than anything the tests move the clock to.
    void publishFeed(const std::vector<Clip>& clips, double lastModified = noon - 3600,
                     const std::string& path = feedPath) {
        server.writeDocument(apiHost, path, clipFeed(clips));
        server->setLastModified(newsroom::Route{apiHost, path}, Date(lastModified));
    }
    // The default title "Sport" is the name the stored list and its folder use ("video_Sport").
    std::shared_ptr<VideoListViewController> showList(const std::string& title = "Sport",
                                                      const std::string& url = feedURL) {
        auto list = VideoListViewController::create(url, title, videoDefines());
        show(list);
        return list;
    }
    std::shared_ptr<VideoListViewController> showListAgain(const std::string& title = "Sport",
                                                           const std::string& url = feedURL) {
        // Resetting both and settling lets the old screen finish before the new one is created.
        navigation.reset();
        window.reset();
        settle();
        return showList(title, url);
    }
    // Cells are always read from section 0.
    std::shared_ptr<VideoTableViewCell> cellAt(const std::shared_ptr<VideoListViewController>& list, int row) {
        return std::dynamic_pointer_cast<VideoTableViewCell>(list->tableView()->cellForRowAtIndexPath({0, row}));
    }
    int feedGets() { return getsOf(apiHost, feedPath); }
};

// Four clips cover a served picture (width 7), no picture, a thumbnail that is HTML, and a
// thumbnail the server does not have. Each row falls back to the placeholder where no picture can
// be had.
TEST_F(VideoListViewControllerTest, RowsShowAgeTitleAndThumbnailWithItsBadgeOnce) {
    server.writeDocument(staticHost, thumbnailPath, pictureBytes(7));
    // HTML bytes at an image path, for the "no picture" case.
    server.writeDocument(staticHost, "/video/morvik/100003_246x138.jpg", "<html>flyttet</html>");
    publishFeed({{"Mål i siste minutt", "100001", picture, 30},
                 {"Uten bilde", "100002", "", 180},
                 {"Bildet er ingen bilde", "100003", "http://static.vela.test/video/morvik/100003.jpg"},
                 {"Bildet mangler", "100004", "http://static.vela.test/video/morvik/100004.jpg"}});
    auto list = showList();
    // minutesAgo 30 reads "30 minutes ago", 180 reads "3 hours ago", and the default 20 reads "20
    // minutes ago".
    EXPECT_EQ(sectionLines(), (std::vector<std::string>{"section", "row \"Mål i siste minutt\" \"30 minutes ago\" (>)",
                                                        "row \"Uten bilde\" \"3 hours ago\" (>)",
                                                        "row \"Bildet er ingen bilde\" \"20 minutes ago\" (>)",
                                                        "row \"Bildet mangler\" \"20 minutes ago\" (>)"}));
    EXPECT_EQ(list->videoItems()[0]->progId, "100001");
    auto first = cellAt(list, 0);
    ASSERT_TRUE(first && first->thumbnailView()->image());
    EXPECT_EQ(first->thumbnailView()->image()->pixelWidth(), 7);
    EXPECT_EQ(first->thumbnailView()->subviews().size(), 1u) << "the play badge";
    // The list asks for the "_246x138.jpg" variant of the enclosure address and keeps the loaded
    // image under that key.
    EXPECT_TRUE(list->imageDictionary().count("http://static.vela.test/video/morvik/100001_246x138.jpg"));
    // The thumbnail is also written under the documents folder in "video_" followed by the list
    // title.
    EXPECT_TRUE(FileManager::fileExists(home.documentsDirectory() + "/video_Sport/100001_246x138.jpg"));
    ASSERT_TRUE(cellAt(list, 1)->thumbnailView()->image());
    EXPECT_EQ(cellAt(list, 1)->thumbnailView()->image()->name(), "placeholder.png");
    ASSERT_TRUE(cellAt(list, 2)->thumbnailView()->image());
    EXPECT_EQ(cellAt(list, 2)->thumbnailView()->image()->name(), "placeholder.png") << "bytes that are no picture";
    ASSERT_TRUE(cellAt(list, 3)->thumbnailView()->image());
    // A missing thumbnail must leave the spinner stopped once the placeholder is in.
    EXPECT_FALSE(cellAt(list, 3)->spinner()->isAnimating()) << "404: a placeholder, no spinner left running";

    // Drawn again, the badge is not laid twice.
    first->showImageAndAddToList(const_cast<VideoTableViewCell::ImageDictionary&>(list->imageDictionary()),
                                 *list->videoItems()[0]);
    VideoTableViewCell::ImageDictionary fresh;
    // Redrawing with the list's dictionary and then with an empty one still leaves a single badge
    // subview.
    first->showImageAndAddToList(fresh, *list->videoItems()[0]);
    EXPECT_EQ(first->thumbnailView()->subviews().size(), 1u);
}

// A stored list serves the next visit while the feed is unchanged on the server, even after its
// age passes. Refresh always fetches, and a newer last-modified time makes the next visit fetch
// again.
TEST_F(VideoListViewControllerTest, TheStoredListServesTheNextVisitAndRefreshReadsTheFeed) {
    publishFeed({{"Første", "100001"}, {"Andre", "100002"}});
    showList();
    EXPECT_EQ(feedGets(), 1);

    // 301 is one past the stored list's maximum age, so only the unchanged last-modified time
    // keeps the feed from being read.
    Clock::advance(301);  // older than "nodeObjectMaxAge", unchanged on the server
    auto again = showListAgain();
    EXPECT_EQ(feedGets(), 1);
    EXPECT_TRUE(again->isFromCache());
    EXPECT_EQ(again->videoItems().size(), 2u);

    publishFeed({{"Ny", "100003"}});
    // The right bar button is the refresh control.
    Interaction::tapBarButtonItem(again->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_EQ(feedGets(), 2) << "Refresh always reads the feed";
    EXPECT_EQ(again->videoItems().size(), 1u);
    // Refresh must release the update lock once the feed is read.
    EXPECT_FALSE(again->updateLocked());

    // Moves last-modified past the fixture's noon, so the next visit sees a change.
    server->setLastModified(newsroom::Route{apiHost, feedPath}, Date(noon + 1000));
    Clock::advance(301);
    showListAgain();
    EXPECT_EQ(feedGets(), 3) << "changed on the server";
}

// A refresh that gets no answer, a cut-off feed or a feed with no clips leaves the two stored
// clips in the cache. Only the faulted cases raise an alert.
TEST_F(VideoListViewControllerTest, AFailedOrEmptyFeedKeepsTheStoredList) {
    publishFeed({{"Første", "100001"}, {"Andre", "100002"}});
    auto list = showList();
    struct Case {
        const char* name;
        std::optional<newsroom::Fault> fault;
        std::vector<Clip> clips;
        std::size_t shown;
    };
    const Case cases[] = {
        {"no answer", newsroom::Fault::down(), {}, 2},
        {"cut off", newsroom::Fault::truncated(), {{"A", "1"}, {"B", "2"}, {"C", "3"}}, 2},
        {"no clips", std::nullopt, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Alerts and faults from the previous case are cleared, so the counts below belong to this
        // case alone.
        PresentedAlerts::clear();
        server->clearFaults();
        publishFeed(c.clips);
        if (c.fault) {
            server->setFault(newsroom::Route{apiHost, feedPath}, *c.fault);
        }
        Interaction::tapBarButtonItem(list->navigationItem()->rightBarButtonItem());
        settle();
        EXPECT_FALSE(list->updateLocked());
        EXPECT_FALSE(list->waitingDisplays().isReloadingShown());
        // The stored list is keyed by the feed address and holds its clips under "video_Sport".
        auto cache = Cache::withString(feedURL);
        ASSERT_TRUE(cache && cache->hasDataWithString("video_Sport"));
        EXPECT_EQ(cache->getValue("object", "video_Sport").count(), 2u);
        if (c.fault) {
            EXPECT_EQ(alerts().size(), 1u);
        }
    }
}

// Titles holding a slash, "..", quotes or an apostrophe, and a 300-character title, must each be
// stored and read back without creating anything beside the documents folder.
TEST_F(VideoListViewControllerTest, CategoryNamesFromTheFeedStayInTheirFolderAndOutOfSQL) {
    const std::string names[] = {"Inn/Ut", "..", "Det \"beste\" ' fra", std::string(300, 'x')};
    server.writeDocument(staticHost, thumbnailPath, pictureBytes());
    publishFeed({{"Klipp", "100001", picture}});
    for (const std::string& name : names) {
        SCOPED_TRACE(name.substr(0, 20));
        // Snapshots the documents folder's parent directory; any entry written outside the folder
        // would change this listing.
        auto before = FileManager::contentsOfDirectory(home.documentsDirectory() + "/..");
        // The first visit fetches and stores, and the second must read the stored list back under
        // the same name.
        showListAgain(name);
        auto again = showListAgain(name);
        EXPECT_TRUE(again->isFromCache()) << "stored and read back under its own name";
        ASSERT_EQ(again->videoItems().size(), 1u);
        EXPECT_EQ(FileManager::contentsOfDirectory(home.documentsDirectory() + "/.."), before);
    }
    // One fetch per name: four names give four GETs.
    EXPECT_EQ(feedGets(), 4);
}

TEST_F(VideoListViewControllerTest, ARowPlaysAndTheEndShowsTheDetailsOnce) {
    // Only programme 100002 resolves, so the tap on row 1 is the one that plays.
    server.writeDocument("resolver.vela.test", "/streams.txt", "100002 /klipp/100002.m3u8\n");
    publishFeed({{"Første", "100001"}, {"Andre", "100002"}});
    auto list = showList();
    ASSERT_TRUE(Interaction::tapRow(list->tableView(), {0, 1}));
    settle();
    EXPECT_EQ(application->answers, (std::vector<std::string>{"http://stream.vela.test/klipp/100002.m3u8 100002"}));
    EXPECT_EQ(list->selectedRow(), 1);

    // The end of playback pushes details for the remembered row, with the list title as category.
    list->moviePlayBackDidFinish(Notification{"MoviePlayerPlaybackDidFinishNotification", {}, {}});
    settle();
    auto details = std::dynamic_pointer_cast<VideoDetailsViewController>(navigation->topViewController());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->arguments().url, "100002");
    EXPECT_EQ(details->arguments().category, "Sport");
    // A second finish must not push another details screen: the stack stays at the list and one
    // details screen.
    list->moviePlayBackDidFinish(Notification{"MoviePlayerPlaybackDidFinishNotification", {}, {}});
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "no second details screen";
    auto views = article_test::storedPageviews();
    // The "video" pageview for this clip is stored twice in this run.
    EXPECT_EQ(std::count(views.begin(), views.end(), "/splash/Video/Sport/100002%20-%20Andre/video"), 2);
}

TEST_F(VideoListViewControllerTest, AProgrammeIdThatIsNoNumberNeverReachesTheResolver) {
    // The guid "12ab" is no decimal number, so tapping its row must raise an "Error" alert without
    // any resolve request.
    server.writeDocument(apiHost, feedPath,
                         "<rss><channel><item><title>Rart</title><guid>12ab</guid></item></channel></rss>");
    auto list = showList();
    ASSERT_TRUE(Interaction::tapRow(list->tableView(), {0, 0}));
    settle();
    EXPECT_TRUE(server->requestsFor("resolver.vela.test", "/resolve").empty());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->title(), "Error");
}

// The accessory button pushes details without playing, carrying the thumbnail address, the title
// and the feed description ("Om " followed by the title).
TEST_F(VideoListViewControllerTest, TheDetailButtonShowsTheDetailsAtOnce) {
    publishFeed({{"Første", "100001", picture}});
    auto list = showList();
    ASSERT_TRUE(Interaction::tapAccessory(list->tableView(), {0, 0}));
    settle();
    auto details = std::dynamic_pointer_cast<VideoDetailsViewController>(navigation->topViewController());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->arguments().imageUrl, "http://static.vela.test/video/morvik/100001_246x138.jpg");
    EXPECT_EQ(details->arguments().title, "Første");
    EXPECT_EQ(details->arguments().description, "Om Første");
}

// Landscape shows the clips only for a list that has some; an empty feed keeps the portrait view.
TEST_F(VideoListViewControllerTest, LandscapeShowsTheListsClipsOnlyWhenThereAreAny) {
    publishFeed({});
    auto empty = showList();
    Interaction::rotate(DeviceOrientation::LandscapeLeft);
    settle();
    EXPECT_FALSE(empty->isShowingLandscapeView());
    Interaction::rotate(DeviceOrientation::Portrait);

    // A second feed at its own path, so the Kultur list is not served from the Sport store.
    publishFeed({{"Første", "100001"}}, noon - 3600, "/video/morvik/kultur.rss");
    auto list = showListAgain("Kultur", "http://api.vela.test/video/morvik/kultur.rss");
    Interaction::rotate(DeviceOrientation::LandscapeLeft);
    settle();
    EXPECT_TRUE(list->isShowingLandscapeView());
    Interaction::rotate(DeviceOrientation::Portrait);
    settle();
    EXPECT_FALSE(list->isShowingLandscapeView());
}

}  // namespace

namespace {

// An empty feed address ends in one alert with no items and the lock released. A ".png" enclosure
// keeps its address unchanged (no "_246x138.jpg" variant), and its 8-pixel picture loads without
// any alert.
TEST_F(VideoListViewControllerTest, AnEmptyFeedAddressOrAPictureWithoutJpgGoesNoFurtherThanItsErrorPath) {
    auto nowhere = showList("Tom", "");
    EXPECT_EQ(nowhere->videoItems().size(), 0u);
    EXPECT_FALSE(nowhere->updateLocked());
    EXPECT_EQ(alerts().size(), 1u);

    PresentedAlerts::clear();
    server.writeDocument(staticHost, "/video/morvik/100001.png", pictureBytes(8));
    publishFeed({{"Annet format", "100001", "http://static.vela.test/video/morvik/100001.png"}});
    auto list = showListAgain();
    ASSERT_EQ(list->videoItems().size(), 1u);
    EXPECT_EQ(list->videoItems()[0]->imageURLString, "http://static.vela.test/video/morvik/100001.png");
    auto cell = cellAt(list, 0);
    ASSERT_TRUE(cell && cell->thumbnailView()->image());
    EXPECT_EQ(cell->thumbnailView()->image()->pixelWidth(), 8);
    EXPECT_TRUE(alerts().empty());
}

}  // namespace
