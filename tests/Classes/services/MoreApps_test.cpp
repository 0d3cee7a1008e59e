// The More Apps tab against the newsroom's apps feed, and the About tab's page.

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>

#include "../shared/NewsTestSupport.h"
#include "Classes/services/AboutViewController.h"
#include "Classes/services/MoreAppsModel.h"
#include "Classes/services/MoreAppsViewController.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

using platform::Application;
using platform::Data;
using platform::Value;

namespace {

using news_test::NewsScreenTest;

// The feed address handed to the More Apps screen through its module defines.
const std::string feedURL = "http://www.vela.test/apps/iphone.rss";

// Module settings as the screen reads them: the feed URL, the title, and highlight colour
// components of 0, 102 and 204 out of 255. The selected-row background is checked against these
// below.
Value moduleDefines() {
    return Value{{"rootXMLURL", feedURL},
                 {"moduleTitle", "More Apps"},
                 {"highlightRed", 0},
                 {"highlightGreen", 102},
                 {"highlightBlue", 204}};
}

// Turns text into raw bytes, the form in which the model reads a feed.
Data bytes(const std::string& text) { return Data(text.begin(), text.end()); }

// Wraps the given items in a minimal RSS 2.0 document with one titled channel.
std::string feedWithItems(const std::string& items) {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Apper</title>" + items + "</channel></rss>";
}

// Each child of an item is kept under its tag name, with these forms: the link comes from its
// CDATA section without the surrounding spaces; the enclosure becomes its url attribute, trimmed;
// an unknown element such as pris keeps its own name; and an XML comment is stored under
// "comment".
TEST(MoreAppsModelTest, EveryChildOfAnItemIsKeptUnderItsName) {
    Value apps = MoreAppsModel::appsFromFeed(
        bytes(feedWithItems("<item>\n"
                            "  <title>Vela Sport</title>\n"
                            "  <description>Resultater</description>\n"
                            "  <guid>test.vela.velasport</guid>\n"
                            "  <link> <![CDATA[http://apps.store.test/sport]]> </link>\n"
                            "  <enclosure url=\" http://static.vela.test/sport.png \" type=\"image/png\"/>\n"
                            "  <pris>Gratis</pris>\n"
                            "  <!--utvalgt-->\n"
                            "</item>")));
    ASSERT_EQ(apps.count(), 1u);
    const Value& entry = apps[0];
    EXPECT_EQ(entry["title"].string(), "Vela Sport");
    EXPECT_EQ(entry["description"].string(), "Resultater");
    EXPECT_EQ(entry["guid"].string(), "test.vela.velasport");
    EXPECT_EQ(entry["link"].string(), "http://apps.store.test/sport") << "from the CDATA section";
    EXPECT_EQ(entry["enclosure"].string(), "http://static.vela.test/sport.png") << "the url attribute, trimmed";
    EXPECT_EQ(entry["pris"].string(), "Gratis") << "an extra element under its own name";
    EXPECT_EQ(entry["comment"].string(), "utvalgt");
}

// Keys left out are a link given as plain text instead of CDATA, an enclosure without url, a
// missing enclosure and an empty guid. An empty CDATA link is still kept, and the title stays in
// every case.
TEST(MoreAppsModelTest, WhatAnItemLacksOrWritesOtherwiseIsLeftOut) {
    struct Case {
        const char* item;
        const char* key;
        bool present;
    } cases[] = {
        {"<item><title>A</title><link>http://apps.store.test/a</link></item>", "link", false},
        {"<item><title>A</title><enclosure type=\"image/png\"/></item>", "enclosure", false},
        {"<item><title>A</title></item>", "enclosure", false},
        {"<item><title>A</title><guid></guid></item>", "guid", false},
        {"<item><title>A</title><link><![CDATA[]]></link></item>", "link", true},
    };
    for (const Case& c : cases) {
        Value apps = MoreAppsModel::appsFromFeed(bytes(feedWithItems(c.item)));
        ASSERT_EQ(apps.count(), 1u) << c.item;
        EXPECT_EQ(apps[0].has(c.key), c.present) << c.item;
        EXPECT_EQ(apps[0]["title"].string(), "A");
    }
}

// A guid equal to the application's own guid, or ending in it after a dot, is dropped. One that
// only starts with it, like the .hd entry, is listed.
TEST(MoreAppsModelTest, ThisApplicationIsNotListedAndAnUnreadableFeedListsNothing) {
    Value apps = MoreAppsModel::appsFromFeed(
        bytes(feedWithItems("<item><title>Morvik</title><guid>test.vela.morvik</guid></item>"
                            "<item><title>Andre Morvik</title><guid>no.annen.test.vela.morvik</guid></item>"
                            "<item><title>Morvik HD</title><guid>test.vela.morvik.hd</guid></item>")));
    ASSERT_EQ(apps.count(), 1u);
    EXPECT_EQ(apps[0]["title"].string(), "Morvik HD");

    // A feed that breaks off, wherever it breaks, is no list: not even the
    // apps it held whole before the break.
    const std::string whole = feedWithItems(
        "<item><title>Hel</title><guid>a.b.hel</guid></item>"
        "<item><title>Halv</title><guid>a.b.halv</guid></item>");
    ASSERT_EQ(MoreAppsModel::appsFromFeed(bytes(whole)).count(), 2u);
    // Each cut ends the text just before a marker. Even a cut after the first complete item gives
    // zero apps, so only a whole document yields a list.
    for (const char* breakBefore : {"</channel>", "</item><item><title>Halv", "<guid>a.b.halv", "</rss>"}) {
        std::string brokenOff = whole.substr(0, whole.find(breakBefore));
        EXPECT_EQ(MoreAppsModel::appsFromFeed(bytes(brokenOff)).count(), 0u) << brokenOff;
    }

    // An empty body, binary bytes, and well-formed HTML that is not RSS all give an empty list.
    for (const char* unreadable : {"", "\x01\x02 not xml at all", "<html><body>Error</body></html>"}) {
        EXPECT_EQ(MoreAppsModel::appsFromFeed(bytes(unreadable)).count(), 0u) << unreadable;
    }
}

// The first apps of a long feed, up to the limit, in the feed's order; this
// application's own entry among them is left out without making room for
// another.
TEST(MoreAppsModelTest, ALongFeedListsOnlyItsFirstApps) {
    const std::size_t limit = platform::FetchLimits::listItems;
    // Items are numbered from 0, and the item at ownAt gets the application's own guid. An ownAt
    // at or past count places no own entry.
    auto feedOf = [](std::size_t count, std::size_t ownAt) {
        std::string items;
        for (std::size_t item = 0; item < count; ++item) {
            std::string guid = item == ownAt ? "test.vela.morvik" : "no.vela.app" + std::to_string(item);
            items += "<item><title>App " + std::to_string(item) + "</title><guid>" + guid + "</guid></item>";
        }
        return feedWithItems(items);
    };
    struct Case {
        std::size_t items;
        std::size_t ownAt;
        std::size_t listed;
        std::string last;
    };
    // With limit items and no own entry, all are listed. With 3 * limit items and the own entry at
    // 2 * limit, that entry lies beyond the cut. With limit + 5 items and the own entry at 0, it
    // takes a slot, so limit - 1 apps from App 1 are listed.
    const Case cases[] = {
        {limit, limit, limit, "App " + std::to_string(limit - 1)},
        {limit * 3, limit * 2, limit, "App " + std::to_string(limit - 1)},
        {limit + 5, 0, limit - 1, "App " + std::to_string(limit - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        Value apps = MoreAppsModel::appsFromFeed(bytes(feedOf(c.items, c.ownAt)));
        ASSERT_EQ(apps.count(), c.listed);
        // When the own entry is first, the list starts at App 1.
        EXPECT_EQ(apps[0]["title"].string(), c.ownAt == 0 ? "App 1" : "App 0");
        EXPECT_EQ(apps[apps.count() - 1]["title"].string(), c.last);
    }
}

class MoreAppsScreenTest : public NewsScreenTest {
protected:
    // Builds the screen from the module defines with a grouped table and shows it through the base
    // fixture.
    std::shared_ptr<MoreAppsViewController> showScreen() {
        auto screen = std::make_shared<MoreAppsViewController>(moduleDefines(), platform::TableView::Style::Grouped);
        show(screen);
        return screen;
    }
    // The row is scrolled into the middle and the loop settled first, so the row is laid out and a
    // cell exists for it.
    static std::shared_ptr<platform::TableViewCell> cellAt(const std::shared_ptr<MoreAppsViewController>& screen,
                                                           int row) {
        auto table = screen->tableView();
        table->scrollToRowAtIndexPath(platform::IndexPath{0, row}, platform::TableView::ScrollPosition::Middle, false);
        settle();
        return table->cellForRowAtIndexPath(platform::IndexPath{0, row});
    }
    // Title and icon are found through the tags the view controller assigns to them.
    static std::string titleOf(const std::shared_ptr<platform::TableViewCell>& cell) {
        return std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(MoreAppsViewController::titleLabelTag))
            ->text();
    }
    // An icon counts as shown once the image view holds an image.
    static bool showsIcon(const std::shared_ptr<platform::TableViewCell>& cell) {
        return static_cast<bool>(
            std::dynamic_pointer_cast<platform::ImageView>(cell->viewWithTag(MoreAppsViewController::iconViewTag))
                ->image());
    }
};

TEST_F(MoreAppsScreenTest, ListsTheOtherApplicationsWithTheirIcons) {
    auto screen = showScreen();
    EXPECT_EQ(screen->title(), "More Apps From Vela");
    // Five apps remain once the application's own entry is dropped.
    ASSERT_EQ(screen->apps().count(), 5u) << "this application's own entry is left out";
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 5);

    auto sport = cellAt(screen, 0);
    EXPECT_EQ(titleOf(sport), "Vela Sport");
    EXPECT_TRUE(showsIcon(sport));
    EXPECT_EQ(sport->accessoryType(), platform::TableViewCell::AccessoryType::DisclosureIndicator);
    ASSERT_TRUE(sport->selectedBackgroundView());
    // The selected background is the module's highlight components divided by 255, fully opaque.
    EXPECT_EQ(sport->selectedBackgroundView()->backgroundColor(), platform::Color(0, 102 / 255.0, 204 / 255.0, 1));

    auto weather = cellAt(screen, 1);
    EXPECT_EQ(titleOf(weather), "Vela Vær");
    // The weather icon answers 404, so no image is shown, and it was requested exactly once.
    EXPECT_FALSE(showsIcon(weather)) << "its icon answers 404";
    EXPECT_EQ(getsOf("static.vela.test", "/images/apps/vela-vaer.png"), 1);
}

TEST_F(MoreAppsScreenTest, ChoosingAnAppOpensItWhenInstalledAndItsStorePageOtherwise) {
    auto screen = showScreen();
    auto application = Application::sharedApplication();
    // Registering the first app's URL scheme makes that app count as installed, so its scheme URL
    // opens instead of a store page.
    application->registerURLScheme("velasport");
    struct Case {
        int row;
        const char* opened;  // "" for nothing
    } cases[] = {
        {0, "velasport://"},                                          // installed
        {1, "http://apps.store.test/no/app/vela-vaer/id400100102"},   // not installed
        {3, "http://apps.store.test/no/app/vela-radio/id400100104"},  // no "guid"
        {4, ""},  // not installed, and its link is plain text instead of CDATA: nothing to open
    };
    for (const Case& c : cases) {
        std::size_t before = application->openedURLs().size();
        ASSERT_TRUE(platform::Interaction::tapRow(screen->tableView(), platform::IndexPath{0, c.row}));
        settle();
        // An empty expected string means no URL may be opened for that row.
        if (*c.opened) {
            ASSERT_EQ(application->openedURLs().size(), before + 1) << "row " << c.row;
            EXPECT_EQ(application->openedURLs().back(), c.opened);
        } else {
            EXPECT_EQ(application->openedURLs().size(), before) << "row " << c.row;
        }
        // After each tap, no row may remain selected.
        EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow()) << "the row is deselected";
    }
}

// While the feed or an icon is held by its server the main loop goes on: the
// screen is there at once, fills in when the feed comes, shows each icon as
// it comes, and asks for each only once.
TEST_F(MoreAppsScreenTest, TheFeedAndTheIconsComeWhileTheMainLoopRuns) {
    const auto feedRoute = newsroom::Route::parse("www.vela.test/apps/iphone.rss");
    const auto iconRoute = newsroom::Route::parse("static.vela.test/images/apps/*");
    // Both the feed and the icons are held, so the screen appears before any data has come.
    server->newsroom().setFault(feedRoute, newsroom::Fault::held());
    server->newsroom().setFault(iconRoute, newsroom::Fault::held());
    auto screen = std::make_shared<MoreAppsViewController>(moduleDefines(), platform::TableView::Style::Grouped);
    navigation = std::make_shared<platform::NavigationController>(screen);
    window = std::make_shared<platform::Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // runReadyWork runs the queued work, so the screen loads and starts its fetch.
    TestEnvironment::runReadyWork();
    auto& loop = platform::RunLoop::main();
    // Waits until the feed has been requested once, then checks that the table still has no rows.
    ASSERT_TRUE(loop.runUntil([&] { return getsOf("www.vela.test", "/apps/iphone.rss") == 1; }, 30));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0) << "no list before the feed";

    // An empty Fault releases the feed route while the icons stay held.
    server->newsroom().setFault(feedRoute, newsroom::Fault{});
    ASSERT_TRUE(loop.runUntil([&] { return screen->tableView()->numberOfRowsInSection(0) == 5; }, 30));
    TestEnvironment::runReadyWork();  // lays the rows out: their icons are asked for
    ASSERT_TRUE(loop.runUntil([&] { return getsOf("static.vela.test", "/images/apps/vela-sport.png") == 1; }, 30));
    TestEnvironment::runReadyWork();
    auto sport = screen->tableView()->cellForRowAtIndexPath(platform::IndexPath{0, 0});
    ASSERT_TRUE(sport);
    EXPECT_EQ(titleOf(sport), "Vela Sport");
    EXPECT_FALSE(showsIcon(sport)) << "the icon is still on its way";

    // Clearing the faults releases the held icon, so after settling the visible cell shows it.
    server->newsroom().clearFaults();
    settle();
    EXPECT_TRUE(showsIcon(screen->tableView()->cellForRowAtIndexPath(platform::IndexPath{0, 0})));
    // Reloading the table and fetching the cell again still shows the icon with no new request,
    // and the 404 icon is not asked for again either.
    screen->tableView()->reloadData();
    settle();
    EXPECT_TRUE(showsIcon(cellAt(screen, 0))) << "kept for the screen's life";
    EXPECT_EQ(getsOf("static.vela.test", "/images/apps/vela-sport.png"), 1);
    EXPECT_EQ(getsOf("static.vela.test", "/images/apps/vela-vaer.png"), 1) << "a missing icon is asked for once";
}

TEST_F(MoreAppsScreenTest, AScreenGoneBeforeItsFeedComesIsForgotten) {
    const auto feedRoute = newsroom::Route::parse("www.vela.test/apps/iphone.rss");
    server->newsroom().setFault(feedRoute, newsroom::Fault::held());
    auto screen = std::make_shared<MoreAppsViewController>(moduleDefines(), platform::TableView::Style::Grouped);
    // Loading the view starts the fetch. Dropping the only strong reference must free the screen
    // even while the fetch is held.
    screen->view();
    ASSERT_TRUE(
        platform::RunLoop::main().runUntil([&] { return getsOf("www.vela.test", "/apps/iphone.rss") == 1; }, 30));
    std::weak_ptr<MoreAppsViewController> watched = screen;
    screen.reset();
    EXPECT_TRUE(watched.expired()) << "the waiting fetch does not keep the screen";
    // Once the feed is released, no activity may remain on the main loop.
    server->newsroom().clearFaults();
    settle();
    EXPECT_EQ(platform::RunLoop::main().outstandingActivities(), 0) << "the main loop ended the screen's queue";
}

// The same setup as the screen tests, under its own suite name for feed faults.
class MoreAppsFaultTest : public MoreAppsScreenTest {};

TEST_F(MoreAppsFaultTest, AFeedThatCannotBeHadListsNothing) {
    // Each named fault is parsed by the newsroom and replaces the previous one on the feed route.
    // Every one leaves a fresh screen with no apps and no rows.
    const char* faults[] = {"500", "garbage", "down", "cut-off", "truncated"};
    for (const char* name : faults) {
        server->newsroom().setFault(newsroom::Route::parse("www.vela.test/apps/iphone.rss"),
                                    *newsroom::Fault::parse(name));
        auto screen = showScreen();
        EXPECT_EQ(screen->apps().count(), 0u) << name;
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    }
}

TEST_F(MoreAppsScreenTest, TheAboutPageLoadsEachTimeTheScreenComesIntoView) {
    const std::string about = "http://m.vela.test/om-appen?wf=iphoneApp";
    auto screen = std::make_shared<AboutViewController>(Value{{"about", Value{{"rootURL", about}}}});
    EXPECT_EQ(screen->title(), "About");
    EXPECT_EQ(screen->url(), about);
    show(screen);
    // The web view fills a 320 by 368 frame, detects no data, loads the about URL, and leaves the
    // network activity indicator off once the page is loaded.
    EXPECT_EQ(screen->webView()->frame(), platform::Rect(0, 0, 320, 368));
    EXPECT_EQ(screen->webView()->dataDetectorTypes(), platform::WebView::DataDetectorTypeNone);
    EXPECT_EQ(screen->webView()->URL(), about);
    EXPECT_EQ(screen->webView()->title(), "Om Vela Morvik");
    EXPECT_FALSE(Application::sharedApplication()->isNetworkActivityIndicatorVisible());
    EXPECT_EQ(getsOf("m.vela.test", "/om-appen"), 1);

    // Pushing another screen and popping back brings the about screen into view again, which
    // reloads the page, so two requests are counted.
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    settle();
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(getsOf("m.vela.test", "/om-appen"), 2);
}

// The page leaves the version to the application, which knows its own:
// online and from the stored copy alike.
TEST_F(MoreAppsScreenTest, TheAboutPageTellsThePackagesOwnVersion) {
    const std::string about = "http://m.vela.test/om-appen?wf=iphoneApp";
    // The version text must contain 3.2.1, the package's bundle version.
    EXPECT_NE(AboutViewController::versionText().find("3.2.1"), std::string::npos)
        << AboutViewController::versionText() << ": the package's CFBundleVersion";
    auto screen = std::make_shared<AboutViewController>(Value{{"about", Value{{"rootURL", about}}}});
    // Looks for the version text among the first 40 text lines of the page.
    auto versionShown = [&] {
        auto lines = screen->webView()->textLines(40);
        return std::find(lines.begin(), lines.end(), AboutViewController::versionText()) != lines.end();
    };
    show(screen);
    EXPECT_TRUE(versionShown());

    // With the site down, coming back into view shows the stored copy, whose first line begins
    // with "Stored copy from", and the version text is still there.
    server->newsroom().setFault(newsroom::Route::parse("m.vela.test/*"), newsroom::Fault::down());
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    settle();
    navigation->popViewControllerAnimated(false);
    settle();
    ASSERT_EQ(screen->webView()->textLines(1).front().rfind("Stored copy from", 0), 0u) << "offline";
    EXPECT_TRUE(versionShown());
    server->newsroom().clearFaults();
}

}  // namespace
