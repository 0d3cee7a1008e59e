/*
 * Drives VideoRootViewController against a newsroom server whose root document each test
 * publishes, then checks the table, the stored cache records, the icons and the navigation it
 * produces. publish writes the document together with a Last-Modified date, and showFrontPage
 * builds the controller from videoDefines and shows it. showFrontPageAgain first drops the window
 * and navigation, so the new controller starts as on a later launch and can reuse what the first
 * one stored. stored reads those records from the Cache named by the rootXMLURL setting, and
 * rootGets counts how often the root document was fetched.
 */
#include "Classes/video/VideoRootViewController.h"

#include <gtest/gtest.h>

#include "Classes/clips/VideoDetailsViewController.h"
#include "Classes/clips/VideoListViewController.h"
#include "../clips/VideoTestSupport.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

using namespace platform;
using namespace video_test;

namespace {

// Two headlines as title and id, and two categories as name and feed; tests that use them expect
// two rows in each section.
const std::vector<Clip> twoHeadlines = {{"Storm i Nordsjøen", "100001"}, {"Koret til finalen", "100049"}};
const std::vector<VideoCategory> twoCategories = {{"Nyheter", "http://api.vela.test/video/morvik/nyheter.rss"},
                                                  {"Sport", "http://api.vela.test/video/morvik/sport.rss"}};

class VideoRootViewControllerTest : public VideoScreenTest {
protected:
    // Last-Modified defaults to an hour before the fixture's noon, so a later date passed to
    // setLastModified reads as a changed document.
    void publish(const std::string& document, double lastModified = noon - 3600) {
        server.writeDocument(apiHost, rootPath, document);
        server->setLastModified(newsroom::Route{apiHost, rootPath}, Date(lastModified));
    }
    std::shared_ptr<VideoRootViewController> showFrontPage() {
        auto root = std::make_shared<VideoRootViewController>(videoDefines());
        show(root);
        return root;
    }
    // Resetting navigation and window releases the shown controller, and settle lets its pending
    // work end before a fresh one is built from the stored state.
    std::shared_ptr<VideoRootViewController> showFrontPageAgain() {
        navigation.reset();
        window.reset();
        settle();
        return showFrontPage();
    }
    // Returns an empty Value when the cache is absent or holds nothing under the name, so a
    // dropped record reads as isNone rather than failing.
    static Value stored(const std::string& name) {
        auto cache = Cache::withString(videoDefines()["rootXMLURL"].string());
        return cache && cache->hasDataWithString(name) ? cache->getValue("object", name) : Value();
    }
    int rootGets() { return getsOf(apiHost, rootPath); }
};

// With a header the headlines get their own section before "Categories". Without one, a single
// untitled section lists only categories, though the document still carries headlines. The first
// row is a 74-point headline row in the first case and a 45-point category row in the second.
TEST_F(VideoRootViewControllerTest, TheItemsHeaderDecidesBetweenOneAndTwoSections) {
    struct Case {
        const char* name;
        std::optional<std::string> header;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"with a header",
         "Siste klipp",
         {"section \"Siste klipp\"", "row \"Storm i Nordsjøen\" \"20 minutes ago\" (>)",
          "row \"Koret til finalen\" \"20 minutes ago\" (>)", "section \"Categories\"", "row \"Nyheter\" >",
          "row \"Sport\" >"}},
        {"without, though it has items", std::nullopt, {"section", "row \"Nyheter\" >", "row \"Sport\" >"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh home per case keeps the first case's stored document from serving the second.
        TemporaryHome fresh;
        publish(rootDocument(c.header, twoHeadlines, twoCategories));
        auto root = showFrontPage();
        EXPECT_EQ(sectionLines(), c.lines);
        EXPECT_EQ(root->tableView()->rectForRowAtIndexPath({0, 0}).height(), c.header ? 74 : 45);
    }
}

// The postfix goes before every ".jpg" in the image address, not only the last one:
// a.jpg/100001.jpg becomes a_246x138.jpg/100001_246x138.jpg. The programme id comes from the guid.
TEST_F(VideoRootViewControllerTest, HeadlinesTakeThePostfixForEveryJpgAndTheirProgrammeIdFromTheGuid) {
    publish(
        rootDocument("Siste", {{"To bilder", "100001", "http://static.vela.test/a.jpg/100001.jpg"}}, twoCategories));
    auto root = showFrontPage();
    ASSERT_EQ(root->headlineItems().size(), 1u);
    EXPECT_EQ(root->headlineItems()[0]->imageURLString, "http://static.vela.test/a_246x138.jpg/100001_246x138.jpg");
    EXPECT_EQ(root->headlineItems()[0]->progId, "100001");
}

// Four kinds of icon: a served 5-pixel picture shows, an empty address gets dummy_icon.png, and a
// 404 or bytes that do not decode leave the row with no icon. Only the downloaded picture is
// written under Documents/Video.
TEST_F(VideoRootViewControllerTest, CategoryIconsAreStoredDefaultOrAbsent) {
    server.writeDocument(staticHost, "/ikoner/sport.png", pictureBytes(5));
    server.writeDocument(staticHost, "/ikoner/tekst.png", "ingen bilde");
    publish(rootDocument(std::nullopt, {},
                         {{"Sport", "http://api.vela.test/s.rss", "http://static.vela.test/ikoner/sport.png"},
                          {"Vær", "http://api.vela.test/v.rss", ""},
                          {"Borte", "http://api.vela.test/b.rss", "http://static.vela.test/ikoner/borte.png"},
                          {"Tekst", "http://api.vela.test/t.rss", "http://static.vela.test/ikoner/tekst.png"}}));
    auto root = showFrontPage();
    // Finds the icon by categoryIconTag inside the cell's content view; a missing cell, view or
    // image all give nullptr.
    auto iconOfRow = [&](int row) {
        auto cell = root->tableView()->cellForRowAtIndexPath({0, row});
        auto icon = cell ? std::dynamic_pointer_cast<ImageView>(
                               cell->contentView()->viewWithTag(VideoRootViewController::categoryIconTag))
                         : nullptr;
        return icon ? icon->image() : nullptr;
    };
    ASSERT_TRUE(iconOfRow(0));
    EXPECT_EQ(iconOfRow(0)->pixelWidth(), 5);
    ASSERT_TRUE(iconOfRow(1));
    EXPECT_EQ(iconOfRow(1)->name(), "dummy_icon.png");
    EXPECT_FALSE(iconOfRow(2)) << "404: no icon";
    EXPECT_FALSE(iconOfRow(3)) << "not a picture: no icon";
    EXPECT_TRUE(FileManager::fileExists(home.documentsDirectory() + "/Video/sport.png"));

    // On the second start sport.png is still fetched only once, because the file stored on the
    // first start is used.
    auto again = showFrontPageAgain();
    EXPECT_EQ(getsOf(staticHost, "/ikoner/sport.png"), 1) << "the stored icon serves the next start";
}

// Icons the server holds back keep neither the rows from showing nor the
// main thread from running; they join their rows, in order, as they come.
TEST_F(VideoRootViewControllerTest, HeldCategoryIconsJoinRowsThatShowedWithoutThem) {
    server.writeDocument(staticHost, "/ikoner/sport.png", pictureBytes(5));
    server.writeDocument(staticHost, "/ikoner/kultur.png", pictureBytes(6));
    // Every icon request is held unanswered until clearFaults, while other routes keep answering.
    server->setFault({staticHost, "/ikoner/*"}, newsroom::Fault::held());
    publish(rootDocument(std::nullopt, {},
                         {{"Sport", "http://api.vela.test/s.rss", "http://static.vela.test/ikoner/sport.png"},
                          {"Kultur", "http://api.vela.test/k.rss", "http://static.vela.test/ikoner/kultur.png"}}));
    // Shown by hand without settling, so the run loop only turns until the first held icon request
    // reaches the server, with 30 passed as runUntil's limit.
    auto root = std::make_shared<VideoRootViewController>(videoDefines());
    navigation = std::make_shared<NavigationController>(root);
    window = std::make_shared<Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    RunLoop::main().runUntil([&] { return getsOf(staticHost, "/ikoner/sport.png") == 1; }, 30);
    TestEnvironment::runReadyWork();
    EXPECT_EQ(root->tableView()->numberOfRowsInSection(0), 2) << "the rows show meanwhile";
    EXPECT_TRUE(root->frontPage().categoryIcons().empty());
    // A pending activity here means the icon download is still open while the main loop has
    // returned.
    EXPECT_GT(RunLoop::main().outstandingActivities(), 0) << "the icon waits off the main thread";

    server->clearFaults();
    // Once the fault is cleared, both icons arrive. categoryIcons is keyed by icon address, and
    // the 6-pixel kultur picture is also written to disk.
    settle();
    ASSERT_EQ(root->frontPage().categoryIcons().size(), 2u);
    EXPECT_EQ(root->frontPage().categoryIcons().at("http://static.vela.test/ikoner/kultur.png")->pixelWidth(), 6);
    EXPECT_TRUE(FileManager::fileExists(home.documentsDirectory() + "/Video/kultur.png"));
}

// The first start fetches once and stores three records: Video with two categories,
// Video_headlines with two headlines, and the header as a one-element array.
TEST_F(VideoRootViewControllerTest, TheNextStartUsesTheStoredDocumentWhileFreshOrUnchanged) {
    publish(rootDocument("Siste", twoHeadlines, twoCategories));
    auto root = showFrontPage();
    EXPECT_EQ(rootGets(), 1);
    EXPECT_EQ(stored("Video").count(), 2u);
    EXPECT_EQ(stored("Video_headlines").count(), 2u);
    EXPECT_EQ(stored("Video_headlines_header"), Value::array({"Siste"}));

    struct Start {
        double advance;
        double lastModified;
        bool fetches;
    };
    // After 300 seconds and after one more second with Last-Modified unchanged, no fetch happens
    // and the page comes from cache. Moving Last-Modified to 100 seconds past noon, later than the
    // stored copy, forces a fetch. Every start still shows the six section lines.
    const Start starts[] = {{300, noon - 3600, false}, {1, noon - 3600, false}, {1, noon + 100, true}};
    int gets = 1;
    for (const Start& start : starts) {
        SCOPED_TRACE(start.advance);
        Clock::advance(start.advance);
        server->setLastModified(newsroom::Route{apiHost, rootPath}, Date(start.lastModified));
        auto again = showFrontPageAgain();
        gets += start.fetches ? 1 : 0;
        EXPECT_EQ(rootGets(), gets);
        EXPECT_EQ(again->frontPage().isFromCache(), !start.fetches);
        EXPECT_EQ(sectionLines().size(), 6u);
    }
}

// The reload button fetches the new document. Because it lacks header and headlines, both stored
// headline records are removed and only the category section remains.
TEST_F(VideoRootViewControllerTest, AReloadWithoutHeaderOrHeadlinesDropsTheirStoredRecords) {
    publish(rootDocument("Siste", twoHeadlines, twoCategories));
    auto root = showFrontPage();
    publish(rootDocument(std::nullopt, {}, twoCategories));
    Interaction::tapBarButtonItem(root->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_EQ(rootGets(), 2);
    EXPECT_TRUE(stored("Video_headlines").isNone());
    EXPECT_TRUE(stored("Video_headlines_header").isNone());
    EXPECT_EQ(root->tableView()->numberOfSections(), 1);
}

// Pull-to-reload needs more than 64 points: 64 fetches nothing, 65 fetches once. Afterwards both
// the reloading flag and the update lock are released.
TEST_F(VideoRootViewControllerTest, PullingSixtyFivePointsReloadsAndSixtyFourDoesNot) {
    publish(rootDocument("Siste", twoHeadlines, twoCategories));
    auto root = showFrontPage();
    Interaction::dragDown(root->tableView(), 64);
    settle();
    EXPECT_EQ(rootGets(), 1);
    Interaction::dragDown(root->tableView(), 65);
    settle();
    EXPECT_EQ(rootGets(), 2);
    EXPECT_FALSE(root->isReloading());
    EXPECT_FALSE(root->frontPage().updateLocked());
}

TEST_F(VideoRootViewControllerTest, TapsOpenTheListPlayTheClipAndShowDetails) {
    // The resolver maps id 100049 to a playlist path, the stream the tapped headline should hand
    // to the application.
    server.writeDocument("resolver.vela.test", "/streams.txt", "100049 /klipp/100049.m3u8\n");
    publish(rootDocument("Siste", twoHeadlines, twoCategories));
    auto root = showFrontPage();

    // Row 1 of section 1 is the Sport category. It opens a list titled with the name, named
    // "video_" plus the name, and reading its feed.
    ASSERT_TRUE(Interaction::tapRow(root->tableView(), {1, 1}));
    settle();
    auto list = std::dynamic_pointer_cast<VideoListViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "Sport");
    EXPECT_EQ(list->objectName(), "video_Sport");
    EXPECT_EQ(list->url(), "http://api.vela.test/video/morvik/sport.rss");
    navigation->popViewControllerAnimated(false);
    settle();

    // Tapping the second headline locks selection until the stream is resolved. A tap on a
    // category in the meantime pushes no list.
    ASSERT_TRUE(Interaction::tapRow(root->tableView(), {0, 1}));
    ASSERT_TRUE(root->isSelectionLocked());
    EXPECT_FALSE(Interaction::tapRow(root->tableView(), {1, 0}) &&
                 std::dynamic_pointer_cast<VideoListViewController>(navigation->topViewController()))
        << "a second tap while the first is handled does nothing";
    settle();
    EXPECT_EQ(resolverRequestsFor("100049"), 1);
    // The application receives the stream address and the programme id, after exactly one resolver
    // request.
    EXPECT_EQ(application->answers, (std::vector<std::string>{"http://stream.vela.test/klipp/100049.m3u8 100049"}));
    EXPECT_EQ(root->selectedRow(), 1);

    // Playback ending pushes the details with the headline's title, its id as url, the section
    // header as category and the shown age. The pageview path percent-encodes "100049 - title".
    root->moviePlayBackDidFinish(Notification{"MoviePlayerPlaybackDidFinishNotification", {}, {}});
    settle();
    auto details = std::dynamic_pointer_cast<VideoDetailsViewController>(navigation->topViewController());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->arguments().title, "Koret til finalen");
    EXPECT_EQ(details->arguments().url, "100049");
    EXPECT_EQ(details->arguments().category, "Siste");
    EXPECT_EQ(details->arguments().when, "20 minutes ago");
    auto views = article_test::storedPageviews();
    EXPECT_NE(std::find(views.begin(), views.end(), "/splash/Video/Siste/100049%20-%20Koret%20til%20finalen/video"),
              views.end());
}

// A guid that is not a number raises one alert and asks the resolver nothing, either for the id or
// for 0. Selection stays unlocked, so the next category tap opens its list.
TEST_F(VideoRootViewControllerTest, AHeadlineWhoseIdIsNoNumberSaysSoAndLeavesTheRowsFree) {
    publish(rootDocument("Siste", {{"Uten nummer", "klipp-1"}}, twoCategories));
    auto root = showFrontPage();
    ASSERT_TRUE(Interaction::tapRow(root->tableView(), {0, 0}));
    settle();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(resolverRequestsFor("klipp-1") + resolverRequestsFor("0"), 0) << "nothing to ask the resolver";
    EXPECT_FALSE(root->isSelectionLocked());
    ASSERT_TRUE(Interaction::pressAlertButton("OK"));
    ASSERT_TRUE(Interaction::tapRow(root->tableView(), {1, 0}));
    settle();
    auto list = std::dynamic_pointer_cast<VideoListViewController>(navigation->topViewController());
    ASSERT_TRUE(list) << "the next tap is answered";
    EXPECT_EQ(list->title(), "Nyheter");
}

// Landscape shows its view only when there are headlines. After a portrait reload brings two of
// them, rotating shows it, and returning to portrait hides it again.
TEST_F(VideoRootViewControllerTest, LandscapeWithoutClipsPresentsNothing) {
    publish(rootDocument(std::nullopt, {}, twoCategories));
    auto root = showFrontPage();
    Interaction::rotate(DeviceOrientation::LandscapeLeft);
    settle();
    EXPECT_FALSE(root->isShowingLandscapeView());

    publish(rootDocument("Siste", twoHeadlines, twoCategories));
    Interaction::rotate(DeviceOrientation::Portrait);
    Interaction::tapBarButtonItem(root->navigationItem()->rightBarButtonItem());
    settle();
    Interaction::rotate(DeviceOrientation::LandscapeLeft);
    settle();
    EXPECT_TRUE(root->isShowingLandscapeView());
    Interaction::rotate(DeviceOrientation::Portrait);
    settle();
    EXPECT_FALSE(root->isShowingLandscapeView());
}

}  // namespace
