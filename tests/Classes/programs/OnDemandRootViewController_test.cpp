/*
 * These tests cover the on-demand programmes screen against the local newsroom. Each test
 * publishes a root document of latest broadcasts and programme categories, then shows the screen
 * in a navigation controller. They check the table layout, the page flicker that holds every
 * broadcast in one row, category lists, playback through the stream resolver, the details shown
 * after playback, and how the cached root document is reused or fetched again. Fixture helpers
 * publish with a last-modified time, count root GETs and resolver requests, swipe the flicker, and
 * deliver the playback-finished notification by hand. SetUp writes the resolver's stream list, so
 * only the ids listed there can resolve.
 */
#include "Classes/programs/OnDemandRootViewController.h"

#include <gtest/gtest.h>

#include "Classes/clips/Page.h"
#include "Classes/clips/PageFlickerViewController.h"
#include "Classes/clips/PageScrollView.h"
#include "Classes/clips/VideoDetailsViewController.h"
#include "Classes/clips/VideoListViewController.h"
#include "../clips/VideoTestSupport.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;
using namespace video_test;

namespace {

// The root document's path on the API host. publish writes it there and rootGets counts GETs of
// it.
const std::string programsPath = "/ondemand/morvik/root.xml";

// This is the full set of defines the tests start from. CategoryIconsAreWideWheneverTheKeyIsThere
// copies it and changes only categorylistIconStyleWide.
Value programsDefines() {
    return Value{{"moduleTitle", "Programs"},
                 {"rootXMLURL", "http://api.vela.test/ondemand/morvik/root.xml"},
                 {"requestTimeout", 5},
                 {"highlightRed", 0},
                 {"highlightGreen", 102},
                 {"highlightBlue", 204},
                 {"categorylistIconStyleWide", true},
                 {"rememberActiveTab", true},
                 {"shareType", "Program"},
                 {"shortURL", "http://vela.link.test/v/"}};
}

// Only the first two broadcasts have picture addresses. Of these five ids, 200001, 200006 and
// 200011 are in the resolver list written in SetUp; 200016 and 200026 are not.
const std::vector<Clip> broadcasts = {{"Morvik i dag", "200001", "http://static.vela.test/p/200001.jpg", 30},
                                      {"Distriktsnytt", "200006", "http://static.vela.test/p/200006.jpg", 90},
                                      {"Sportsrevyen", "200011", "", 150},
                                      {"Kulturkveld", "200016", "", 210},
                                      {"Debatt", "200026", "", 270}};
// These become the rows of the programme section in this order: row 1 is "Sportsrevyen" and row 2
// is "Debatt".
const std::vector<VideoCategory> programmes = {{"Morvik i dag", "http://api.vela.test/ondemand/morvik/dag.rss"},
                                               {"Sportsrevyen", "http://api.vela.test/ondemand/morvik/sport.rss"},
                                               {"Debatt", "http://api.vela.test/ondemand/morvik/debatt.rss"}};

class OnDemandRootViewControllerTest : public VideoScreenTest {
protected:
    // The base SetUp runs first, so the server exists before the stream list is written to it.
    void SetUp() override {
        VideoScreenTest::SetUp();
        // Each line pairs an id with its stream path. 200031 is not among the broadcasts, so it
        // serves as a programme outside the latest list.
        server.writeDocument("resolver.vela.test", "/streams.txt",
                             "200001 /program/200001.m3u8\n200006 /program/200006.m3u8\n"
                             "200011 /program/200011.m3u8\n200031 /program/200031.m3u8\n");
    }
    // The default last-modified is an hour before noon, older than the clock. A later time passed
    // here marks the document as changed on the server.
    void publish(const std::string& document, double lastModified = noon - 3600) {
        server.writeDocument(apiHost, programsPath, document);
        server->setLastModified(newsroom::Route{apiHost, programsPath}, Date(lastModified));
    }
    // The default argument is evaluated on each call, so every screen gets its own copy of the
    // defines.
    std::shared_ptr<OnDemandRootViewController> showPrograms(const Value& defines = programsDefines()) {
        auto root = std::make_shared<OnDemandRootViewController>(defines);
        show(root);
        return root;
    }
    // The screen shows again, as when the reader comes back from a list.
    void returnTo(const std::shared_ptr<OnDemandRootViewController>& root) {
        // The pushed list's content is never checked. Only the screen disappearing under it and
        // appearing again matters.
        auto list = VideoListViewController::create("http://api.vela.test/ondemand/morvik/tom.rss", "Tom",
                                                    programsDefines());
        navigation->pushViewController(list, false);
        settle();
        navigation->popViewControllerAnimated(false);
        settle();
    }
    // Reads what the cache keyed by the root XML address holds under a name. With no cache or no
    // such entry it gives an empty Value.
    static Value stored(const std::string& name) {
        auto cache = Cache::withString(programsDefines()["rootXMLURL"].string());
        return cache && cache->hasDataWithString(name) ? cache->getValue("object", name) : Value();
    }
    int rootGets() { return getsOf(apiHost, programsPath); }
    // Counts only resolve requests whose query starts with "progId=". Other queries to the
    // resolver are not counted.
    int resolverRequests() {
        int count = 0;
        for (const auto& request : server->requestsFor("resolver.vela.test", "/resolve")) {
            count += request.query.rfind("progId=", 0) == 0 ? 1 : 0;
        }
        return count;
    }
    static void swipeLeft(OnDemandRootViewController& root) {
        auto scroller = root.pageFlickerViewController()->scrollView()->scrollView();
        scroller->beginDragging();
        // The drag is 60% of the scroller's width to the left. The tests expect one swipe to move
        // the flicker one page on, as the selectedRow check after the first swipe shows.
        scroller->dragBy(-0.6 * scroller->frame().width(), 0);
        scroller->endDragging();
        settle();
    }
    void finishPlayback(OnDemandRootViewController& root) {
        // The playback-finished notification goes straight to the screen with an empty payload, so
        // no player is needed.
        root.moviePlayBackDidFinish(Notification{"MoviePlayerPlaybackDidFinishNotification", {}, {}});
        settle();
    }
    // Gives null when the top controller is not a details screen.
    std::shared_ptr<VideoDetailsViewController> detailsOnTop() const {
        return std::dynamic_pointer_cast<VideoDetailsViewController>(navigation->topViewController());
    }
};

TEST_F(OnDemandRootViewControllerTest, TheLatestBroadcastsAreOneTallRowHoldingTheirPageFlicker) {
    struct Case {
        const char* name;
        std::optional<std::string> header;
        std::vector<std::string> sections;
        int firstSectionRows;
        double firstRowHeight;
    };
    // With a header, section 0 is one 200-point row holding the flicker. Without one the
    // broadcasts are not shown, and section 0 is the programme list with three 45-point rows.
    const Case cases[] = {
        {"with a header", "Siste sendinger", {"Latest broadcasts", "Programlist"}, 1, 200},
        {"without one, though it has broadcasts", std::nullopt, {""}, 3, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh home, so nothing the first case cached is read by the second.
        TemporaryHome fresh;
        // Only the first broadcast's picture is published, at the size suffix the test expects the
        // flicker to request.
        server.writeDocument(staticHost, "/p/200001_246x138.jpg", pictureBytes());
        publish(rootDocument(c.header, broadcasts, programmes));
        auto root = showPrograms();
        auto table = root->tableView();
        ASSERT_EQ(table->numberOfSections(), static_cast<int>(c.sections.size()));
        for (int section = 0; section < table->numberOfSections(); ++section) {
            EXPECT_EQ(root->titleForHeaderInSection(*table, section), c.sections[section]);
        }
        EXPECT_EQ(table->numberOfRowsInSection(0), c.firstSectionRows);
        EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), c.firstRowHeight);
        EXPECT_EQ(root->title(), "Programs");
        if (!c.header) {
            EXPECT_FALSE(root->pageFlickerViewController()) << "the broadcasts are not shown at all";
            continue;
        }
        auto flicker = root->pageFlickerViewController();
        ASSERT_TRUE(flicker);
        EXPECT_FALSE(flicker->fullscreen());
        EXPECT_EQ(flicker->pages().size(), 5u) << "every broadcast is a page of the one row";
        auto row = table->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(row);
        EXPECT_EQ(flicker->view()->superview(), row->contentView());
        EXPECT_EQ(flicker->view()->frame().size, (Size{320, 200}));
        EXPECT_EQ(getsOf(staticHost, "/p/200001_246x138.jpg"), 1)
            << "the first page's picture, the list's size (\"imagePostfix\") made the flicker's";
        ASSERT_TRUE(flicker->pages()[0]->imageView()->image());
        EXPECT_EQ(flicker->pages()[0]->imageView()->image()->name(), "http://static.vela.test/p/200001_246x138.jpg");
    }
}

TEST_F(OnDemandRootViewControllerTest, CategoryIconsAreWideWheneverTheKeyIsThere) {
    publish(rootDocument("Siste sendinger", broadcasts, programmes));
    struct Case {
        const char* name;
        std::optional<Value> wide;
        Rect icon;
    };
    // The icon frame depends only on whether the key is present. Both true and false give the
    // 48-wide frame; only an absent key gives 25 by 25.
    const Case cases[] = {
        {"true", Value(true), Rect(10, 9, 48, 27)},
        {"false, still present", Value(false), Rect(10, 9, 48, 27)},
        {"absent", std::nullopt, Rect(10, 10, 25, 25)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value defines = programsDefines();
        // The key is removed first so the "absent" case really lacks it. The other cases then set
        // their own value.
        defines.remove("categorylistIconStyleWide");
        if (c.wide) {
            defines.set("categorylistIconStyleWide", *c.wide);
        }
        auto root = showPrograms(defines);
        // Row {1, 1} is the second programme, "Sportsrevyen".
        auto cell = root->tableView()->cellForRowAtIndexPath({1, 1});
        ASSERT_TRUE(cell);
        auto icon = cell->contentView()->viewWithTag(OnDemandRootViewController::categoryIconTag);
        auto label = std::dynamic_pointer_cast<Label>(
            cell->contentView()->viewWithTag(OnDemandRootViewController::categoryLabelTag));
        ASSERT_TRUE(icon && label);
        EXPECT_EQ(icon->frame(), c.icon);
        EXPECT_EQ(label->frame(), Rect(68, 0, 237, 42));
        EXPECT_EQ(label->text(), "Sportsrevyen");
        EXPECT_EQ(root->tableView()->rectForRowAtIndexPath({1, 1}).height(), 45);
        // The window and navigation are torn down and the run loop settled, so the next case shows
        // its screen afresh.
        navigation.reset();
        window.reset();
        settle();
    }
}

TEST_F(OnDemandRootViewControllerTest, ACategoryOpensItsListOnceUntilTheScreenShowsAgain) {
    publish(rootDocument("Siste sendinger", broadcasts, programmes));
    auto root = showPrograms();
    ASSERT_TRUE(Interaction::tapRow(root->tableView(), {1, 2}));
    settle();
    auto list = std::dynamic_pointer_cast<VideoListViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "Debatt");
    EXPECT_EQ(list->url(), "http://api.vela.test/ondemand/morvik/debatt.rss");
    EXPECT_EQ(root->navigationItem()->backBarButtonItem()->title(), "Programs");

    // The first tap locks selection until the screen shows again. A direct delegate call while
    // locked pushes nothing.
    EXPECT_TRUE(root->isSelectionLocked());
    root->didSelectRowAtIndexPath(*root->tableView(), {1, 0});
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "a tap while the first is handled does nothing";
    navigation->popViewControllerAnimated(false);
    settle();
    // Popping back makes the screen appear, which releases the lock, so the next tap opens "Morvik
    // i dag".
    EXPECT_FALSE(root->isSelectionLocked());
    ASSERT_TRUE(Interaction::tapRow(root->tableView(), {1, 0}));
    settle();
    list = std::dynamic_pointer_cast<VideoListViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "Morvik i dag");
}

TEST_F(OnDemandRootViewControllerTest, ThePageShownIsWhatPlaysAndWhoseDetailsFollow) {
    publish(rootDocument("Siste sendinger", broadcasts, programmes));
    auto root = showPrograms();
    // One swipe moves to page index 1, "Distriktsnytt" with id 200006.
    swipeLeft(*root);
    EXPECT_EQ(root->selectedRow(), 1);

    // Played from the row itself, and from the page's own play button.
    ASSERT_TRUE(Interaction::tapRow(root->tableView(), {0, 0}));
    settle();
    // Tapping the row plays the page on show, 200006, not the first broadcast. Each answer is
    // "<stream address> <id>".
    EXPECT_EQ(resolverRequestsFor("200006"), 1);
    EXPECT_EQ(application->answers, (std::vector<std::string>{"http://stream.vela.test/program/200006.m3u8 200006"}));
    // The end of playback pushes details for the played broadcast. Its category is the header
    // text, and its picture uses the 122x90 size suffix.
    finishPlayback(*root);
    auto details = detailsOnTop();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->arguments().title, "Distriktsnytt");
    EXPECT_EQ(details->arguments().url, "200006");
    EXPECT_EQ(details->arguments().category, "Siste sendinger");
    EXPECT_EQ(details->arguments().imageUrl, "http://static.vela.test/p/200006_122x90.jpg");
    auto views = article_test::storedPageviews();
    // A pageview is recorded for the played video, with the category and title percent-encoded in
    // its path.
    EXPECT_NE(std::find(views.begin(), views.end(), "/splash/Video/Siste%20sendinger/200006%20-%20Distriktsnytt/video"),
              views.end());
    // A second finish while the details are on top adds no screen. The stack stays at root plus
    // details.
    finishPlayback(*root);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "details already on top: no second copy";

    navigation->popViewControllerAnimated(false);
    settle();
    swipeLeft(*root);
    // A second swipe reaches page index 2, "Sportsrevyen" with id 200011, whose own play button is
    // tapped.
    auto page = root->pageFlickerViewController()->pages()[2];
    ASSERT_TRUE(Interaction::tap(page->largePlayButton()));
    settle();
    EXPECT_EQ(resolverRequestsFor("200011"), 1);
    finishPlayback(*root);
    ASSERT_TRUE(detailsOnTop());
    EXPECT_EQ(detailsOnTop()->arguments().title, "Sportsrevyen");
}

TEST_F(OnDemandRootViewControllerTest, AProgrammeANotificationNamesIsAskedForAtOnceAndNeverAgain) {
    publish(rootDocument("Siste sendinger", broadcasts, programmes));
    // The screen is created but not shown, so the programme id is requested with no view on
    // screen.
    auto root = std::make_shared<OnDemandRootViewController>(programsDefines());
    root->playProgId("200011");
    settle();
    EXPECT_EQ(resolverRequestsFor("200011"), 1) << "asked for while the screen was never shown";
    EXPECT_EQ(application->answers, (std::vector<std::string>{"http://stream.vela.test/program/200011.m3u8 200011"}));

    show(root);
    returnTo(root);
    // Showing the screen and appearing again after a list sends no further resolve request.
    EXPECT_EQ(resolverRequests(), 1) << "showing the screen later plays nothing";

    // Over this screen: its details when it is one of the latest broadcasts,
    // none otherwise, whatever page the flicker shows.
    root->playProgId("200011");
    settle();
    // The second request for 200011 plays again, this time with the screen shown.
    EXPECT_EQ(resolverRequestsFor("200011"), 2);
    finishPlayback(*root);
    ASSERT_TRUE(detailsOnTop());
    EXPECT_EQ(detailsOnTop()->arguments().title, "Sportsrevyen");
    navigation->popViewControllerAnimated(false);
    settle();

    // 200031 resolves but is not among the broadcasts, so after playback no details are pushed.
    root->playProgId("200031");
    settle();
    EXPECT_EQ(resolverRequestsFor("200031"), 1);
    finishPlayback(*root);
    EXPECT_FALSE(detailsOnTop()) << "an older programme has no details here";
}

// The failures themselves are the table of FrontPageFailures_test.cpp; here
// what only this screen has: offline, the stored broadcasts fill its flicker.
TEST_F(OnDemandRootViewControllerTest, OfflineTheStoredBroadcastsFillTheFlicker) {
    publish(rootDocument("Siste sendinger", broadcasts, programmes));
    showPrograms();

    // Offline at the next start, with the stored copy out of date: shown under the alert.
    PresentedAlerts::clear();
    server->clearFaults();
    // The root document is cut off and marked changed two hours after noon. With the clock an hour
    // on, the stored copy is out of date and the fetch fails.
    server->setFault(newsroom::Route{apiHost, programsPath}, newsroom::Fault::truncated());
    server->setLastModified(newsroom::Route{apiHost, programsPath}, Date(noon + 7200));
    Clock::advance(3600);
    // Dropping the navigation and window ends the first screen, so the next showPrograms starts as
    // a new launch would.
    navigation.reset();
    window.reset();
    settle();
    auto offline = showPrograms();
    // The failed fetch raises one alert, while the stored five headlines and three categories
    // still fill the screen and its flicker.
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(offline->frontPage().headlines().count(), 5u);
    EXPECT_EQ(offline->frontPage().categories().count(), 3u);
    ASSERT_TRUE(offline->pageFlickerViewController());
    EXPECT_EQ(offline->pageFlickerViewController()->pages().size(), 5u);
}

TEST_F(OnDemandRootViewControllerTest, EveryAppearanceChoosesAgainAndARefreshBringsNewBroadcasts) {
    publish(rootDocument("Siste sendinger", broadcasts, programmes));
    auto root = showPrograms();
    // The first appearance fetches the root document once.
    EXPECT_EQ(rootGets(), 1);
    auto firstFlicker = root->pageFlickerViewController();
    swipeLeft(*root);

    returnTo(root);
    // Coming back soon after reuses the stored copy. The flicker and its page index 1 are kept.
    EXPECT_EQ(rootGets(), 1) << "fresh: the stored copy";
    EXPECT_TRUE(root->frontPage().isFromCache());
    EXPECT_EQ(root->pageFlickerViewController(), firstFlicker) << "the same broadcasts keep their flicker";
    EXPECT_EQ(root->selectedRow(), 1);

    // Older than "rootObjectMaxAge" (600 s) but unchanged on the server: still the stored copy.
    Clock::advance(700);
    returnTo(root);
    EXPECT_EQ(rootGets(), 1);

    // Changed on the server: the next appearance fetches it.
    publish(rootDocument("Siste sendinger", {broadcasts[2], broadcasts[0]}, programmes), noon + 600);
    returnTo(root);
    EXPECT_EQ(rootGets(), 2);
    EXPECT_FALSE(root->frontPage().isFromCache());
    ASSERT_NE(root->pageFlickerViewController(), firstFlicker);
    EXPECT_EQ(root->pageFlickerViewController()->pages().size(), 2u);
    EXPECT_EQ(root->selectedRow(), 0) << "a new flicker starts at its first page";

    // Pulling the table down reloads; Refresh while a reload runs does nothing.
    publish(rootDocument("Siste sendinger", broadcasts, programmes), noon + 1200);
    Interaction::dragDown(root->tableView(), 64);
    settle();
    EXPECT_EQ(rootGets(), 2);
    // updateList holds the update lock while its reload runs. The Refresh tap during it adds no
    // fetch of its own, so the count goes from 2 to 3 once and the lock is then released.
    root->updateList();
    EXPECT_TRUE(root->frontPage().updateLocked());
    Interaction::tapBarButtonItem(root->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_EQ(rootGets(), 3);
    EXPECT_FALSE(root->frontPage().updateLocked());
    EXPECT_EQ(root->pageFlickerViewController()->pages().size(), 5u);
    // The five headlines of the reloaded document are also in the cache under this name.
    EXPECT_EQ(stored("Programs_headlines").count(), 5u);
}

}  // namespace
