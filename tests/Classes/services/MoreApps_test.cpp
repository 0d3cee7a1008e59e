// The More Apps tab against the newsroom's apps feed, and the About tab's page.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../shared/NewsTestSupport.h"
#include "Classes/services/AboutViewController.h"
#include "Classes/services/MoreAppsModel.h"
#include "Classes/services/MoreAppsViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WebView.h"

using platform::Application;
using platform::Data;
using platform::Value;

namespace {

using news_test::NewsScreenTest;

const std::string feedURL = "http://www.vela.test/apps/iphone.rss";

Value moduleDefines() {
    return Value{{"rootXMLURL", feedURL}, {"moduleTitle", "More Apps"}, {"highlightRed", 0},
                 {"highlightGreen", 102}, {"highlightBlue", 204}};
}

Data bytes(const std::string& text) { return Data(text.begin(), text.end()); }

std::string feedWithItems(const std::string& items) {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Apper</title>" + items +
           "</channel></rss>";
}

TEST(MoreAppsModelTest, EveryChildOfAnItemIsKeptUnderItsName) {
    Value apps = MoreAppsModel::appsFromFeed(bytes(feedWithItems(
        "<item>\n"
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

TEST(MoreAppsModelTest, ThisApplicationIsNotListedAndAnUnreadableFeedListsNothing) {
    Value apps = MoreAppsModel::appsFromFeed(bytes(feedWithItems(
        "<item><title>Morvik</title><guid>test.vela.morvik</guid></item>"
        "<item><title>Andre Morvik</title><guid>no.annen.test.vela.morvik</guid></item>"
        "<item><title>Morvik HD</title><guid>test.vela.morvik.hd</guid></item>")));
    ASSERT_EQ(apps.count(), 1u);
    EXPECT_EQ(apps[0]["title"].string(), "Morvik HD");

    // A feed that breaks off, wherever it breaks, is no list: not even the
    // apps it held whole before the break.
    const std::string whole = feedWithItems("<item><title>Hel</title><guid>a.b.hel</guid></item>"
                                            "<item><title>Halv</title><guid>a.b.halv</guid></item>");
    ASSERT_EQ(MoreAppsModel::appsFromFeed(bytes(whole)).count(), 2u);
    for (const char* breakBefore : {"</channel>", "</item><item><title>Halv", "<guid>a.b.halv", "</rss>"}) {
        std::string brokenOff = whole.substr(0, whole.find(breakBefore));
        EXPECT_EQ(MoreAppsModel::appsFromFeed(bytes(brokenOff)).count(), 0u) << brokenOff;
    }

    for (const char* unreadable : {"", "\x01\x02 not xml at all", "<html><body>Error</body></html>"}) {
        EXPECT_EQ(MoreAppsModel::appsFromFeed(bytes(unreadable)).count(), 0u) << unreadable;
    }
}

class MoreAppsScreenTest : public NewsScreenTest {
protected:
    std::shared_ptr<MoreAppsViewController> showScreen() {
        auto screen = std::make_shared<MoreAppsViewController>(moduleDefines(), platform::TableView::Style::Grouped);
        show(screen);
        return screen;
    }
    static std::shared_ptr<platform::TableViewCell> cellAt(const std::shared_ptr<MoreAppsViewController>& screen,
                                                           int row) {
        auto table = screen->tableView();
        table->scrollToRowAtIndexPath(platform::IndexPath{0, row}, platform::TableView::ScrollPosition::Middle, false);
        settle();
        return table->cellForRowAtIndexPath(platform::IndexPath{0, row});
    }
    static std::string titleOf(const std::shared_ptr<platform::TableViewCell>& cell) {
        return std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(MoreAppsViewController::titleLabelTag))
            ->text();
    }
    static bool showsIcon(const std::shared_ptr<platform::TableViewCell>& cell) {
        return static_cast<bool>(
            std::dynamic_pointer_cast<platform::ImageView>(cell->viewWithTag(MoreAppsViewController::iconViewTag))
                ->image());
    }
};

TEST_F(MoreAppsScreenTest, ListsTheOtherApplicationsWithTheirIcons) {
    auto screen = showScreen();
    EXPECT_EQ(screen->title(), "More Apps From Vela");
    ASSERT_EQ(screen->apps().count(), 5u) << "this application's own entry is left out";
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 5);

    auto sport = cellAt(screen, 0);
    EXPECT_EQ(titleOf(sport), "Vela Sport");
    EXPECT_TRUE(showsIcon(sport));
    EXPECT_EQ(sport->accessoryType(), platform::TableViewCell::AccessoryType::DisclosureIndicator);
    ASSERT_TRUE(sport->selectedBackgroundView());
    EXPECT_EQ(sport->selectedBackgroundView()->backgroundColor(), platform::Color(0, 102 / 255.0, 204 / 255.0, 1));

    auto weather = cellAt(screen, 1);
    EXPECT_EQ(titleOf(weather), "Vela Vær");
    EXPECT_FALSE(showsIcon(weather)) << "its icon answers 404";
    EXPECT_EQ(getsOf("static.vela.test", "/images/apps/vela-vaer.png"), 1);
}

TEST_F(MoreAppsScreenTest, ChoosingAnAppOpensItWhenInstalledAndItsStorePageOtherwise) {
    auto screen = showScreen();
    auto application = Application::sharedApplication();
    application->registerURLScheme("velasport");
    struct Case {
        int row;
        const char* opened;  // "" for nothing
    } cases[] = {
        {0, "velasport://"},                                             // installed
        {1, "http://apps.store.test/no/app/vela-vaer/id400100102"},      // not installed
        {3, "http://apps.store.test/no/app/vela-radio/id400100104"},     // no "guid"
        {4, ""},  // not installed, and its link is plain text instead of CDATA: nothing to open
    };
    for (const Case& c : cases) {
        std::size_t before = application->openedURLs().size();
        ASSERT_TRUE(platform::Interaction::tapRow(screen->tableView(), platform::IndexPath{0, c.row}));
        settle();
        if (*c.opened) {
            ASSERT_EQ(application->openedURLs().size(), before + 1) << "row " << c.row;
            EXPECT_EQ(application->openedURLs().back(), c.opened);
        } else {
            EXPECT_EQ(application->openedURLs().size(), before) << "row " << c.row;
        }
        EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow()) << "the row is deselected";
    }
}

class MoreAppsFaultTest : public MoreAppsScreenTest {};

TEST_F(MoreAppsFaultTest, AFeedThatCannotBeHadListsNothing) {
    const char* faults[] = {"500", "garbage", "down", "cut-off", "truncated"};
    for (const char* name : faults) {
        server->newsroom().setFault(newsroom::Route::parse("www.vela.test/apps/iphone.rss"), *newsroom::Fault::parse(name));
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
    EXPECT_EQ(screen->webView()->frame(), platform::Rect(0, 0, 320, 368));
    EXPECT_EQ(screen->webView()->dataDetectorTypes(), platform::WebView::DataDetectorTypeNone);
    EXPECT_EQ(screen->webView()->URL(), about);
    EXPECT_EQ(screen->webView()->title(), "Om Vela Morvik");
    EXPECT_FALSE(Application::sharedApplication()->isNetworkActivityIndicatorVisible());
    EXPECT_EQ(getsOf("m.vela.test", "/om-appen"), 1);

    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    settle();
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(getsOf("m.vela.test", "/om-appen"), 2);
}

}  // namespace
