/*
 * Runs an ArticleViewController inside a window with a blog tab and a statistics tab, against a
 * served set of article pages, and checks how it loads, pages, follows links and shares. SetUp
 * installs a recording application delegate, starts the tracker and serves four story pages and a
 * search page. showPage builds the tab bar and pushes a fresh page. settle runs the main loop
 * until idle, so loads finish before anything is asserted. Held or failing server faults let a
 * test look at the page while it is still loading or after a load has failed. pageViews reads
 * tracked hits back from the tracker's store.
 */
#include "Classes/blog/ArticleViewController.h"
#include "Classes/feeds/Story.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../shell/ShellFixture.h"
#include "Classes/shared/StatsURLReceiver.h"
#include "Classes/shared/StreamReceiver.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/TweetComposeViewController.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "screens/VelaTabBarOwner.h"
#include "shareModule/ShareViewController.h"
#include "support/NewsroomFixture.h"
#include "newsroom/src/Fault.h"
#include "newsroom/src/Route.h"
#include "newsroom/src/TwitterService.h"
#include "tracker/GANTracker.h"
#include "tracker/TrackerStore.h"

using namespace platform;

namespace {

// Path prefix shared by the expected article addresses, the documents served in SetUp and the
// server request lookups; the rewrite rule maps story links from the blog host onto the mobile
// host under this path.
const std::string articlePath = "/blogg/morvik/";

// The application delegate of these tests: it hears the stream resolver.
class RecordingApplicationDelegate : public ApplicationDelegate, public StreamReceiver {
public:
    // Joins the stream address and programme number with one space, so each answer is a single
    // string; answers keeps them in the order they arrived.
    void playStreamURL(const std::string& streamURL, int progId) override {
        answers.push_back(streamURL + " " + std::to_string(progId));
    }
    std::vector<std::string> answers;
};

// An application delegate that owns the application's tab bar, apart from the
// tab bar the page is shown in.
class TabBarOwningDelegate : public ApplicationDelegate, public VelaTabBarOwner {
public:
    // Hands back whatever tabs holds; tabs stays null until a test sets it.
    std::shared_ptr<TabBarController> applicationTabBarController() const override { return tabs; }
    std::shared_ptr<TabBarController> tabs;
};

// Stands in for the statistics tab's screen.
class StatisticsScreen : public ViewController, public StatsURLReceiver {
public:
    // Appends every URL handed to the screen, so a test can check both what was sent and that it
    // was sent only once.
    void setURL(const std::string& url) override { urls.push_back(url); }
    std::vector<std::string> urls;
};

// Settings the page reads: the module title, which appears in tracked paths and as the share type;
// the short link prefix, to which the story id is appended; the parameter added to article
// addresses; and one rewrite rule that moves blog host links onto the mobile site.
Value articleBlogDefines() {
    return Value{
        {"moduleTitle", "Blog"},
        {"shortURL", "http://vela.link.test/a/"},
        {"iPhoneParameter", "?wf=iphoneApp"},
        {"URLRewriteRules",
         Value::array({Value{{"search", "http://blogg.vela.test/"}, {"replace", "http://m.vela.test/blogg/"}}})}};
}

// The link ends in a newline and points at the blog host, so the page has to trim and rewrite it.
// The guid is 77100 plus the number, e.g. 77101 for story 1. The image is empty, so no picture is
// fetched.
Value story(int number, const std::string& title, const std::string& category) {
    return Value{{"link", "http://blogg.vela.test/morvik/sak-" + std::to_string(number) + ".html\n"},
                 {"guid", std::to_string(77100 + number)},
                 {"title", title},
                 {"summary", "Om " + title},
                 {"category", category},
                 {"image", ""}};
}

// Cycles through the four titles and alternates categories by parity: even indexes are Kultur and
// odd ones Politikk. Index 1 gets the second title, which the sharing and tracking tests expect.
Value stories(int count) {
    const char* titles[] = {"Ferja innstilt", "Nytt bibliotek på Sørbø", "Bussen går igjen", "Kulturpris til Åse"};
    Value list = Value::array();
    for (int index = 0; index < count; ++index) {
        list.append(story(index, titles[index % 4], index % 2 ? "Politikk" : "Kultur"));
    }
    return list;
}

// Expected loaded address for a story: mobile host, shared path, story file and the application
// parameter. This matches what the rewrite rule and the parameter make from story()'s link.
std::string articleAddress(int number) {
    return "http://m.vela.test" + articlePath + "sak-" + std::to_string(number) + ".html?wf=iphoneApp";
}

// Every served page has the given title and the same links, each found by its text in one test:
// story links with and without the application parameter, a search link with its own query, and
// mail, programme, statistics and store links.
std::string articlePage(const std::string& title) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>" + title +
           "</h1>"
           "<p><a href=\"http://m.vela.test/blogg/morvik/sak-3.html\">Les også</a></p>"
           "<p><a href=\"http://m.vela.test/blogg/morvik/sak-2.html?wf=iphoneApp\">Les mer i appen</a></p>"
           "<p><a href=\"http://m.vela.test/blogg/morvik/sok.html?q=ferje\">Søk etter ferje</a></p>"
           "<p><a href=\"mailto:tips@vela.test\">Tips oss</a></p>"
           "<p><a href=\"http://webtv.vela.test/webtv/mobile/general/showContent.do?progId=100001\">Se klippet</a></p>"
           "<p><a href=\"http://fotball.stats.test/element.do?tournamentId=12&amp;seasonId=2012\">Tabellen</a></p>"
           "<p><a href=\"http://apps.store.test/no/app/velamorvik/id123\">Last ned appen</a></p>"
           "</body></html>";
}

}  // namespace

class ArticleViewControllerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The delegate is replaced before any page exists, so stream answers reach application.
        application = std::make_shared<RecordingApplicationDelegate>();
        Application::sharedApplication()->setDelegate(application);
        // Starting the tracker with a test account makes page views land in the store that
        // pageViews reads.
        GANTracker::sharedTracker()->startTrackerWithAccountID("UA-TEST-1", 0, {});
        for (int number = 0; number < 4; ++number) {
            server->setDocument("m.vela.test", articlePath + "sak-" + std::to_string(number) + ".html",
                                articlePage("Sak " + std::to_string(number)), "text/html; charset=utf-8");
        }
        server->setDocument("m.vela.test", articlePath + "sok.html", articlePage("Søk"), "text/html; charset=utf-8");
    }

    void TearDown() override {
        // Stops the tracker first, then drops the page before the window that shows it, and only
        // then lets the shell fixture tear down.
        GANTracker::sharedTracker()->stopTracker();
        page.reset();
        window.reset();
        ShellTest::TearDown();
    }

    // The Blog tab with the page pushed on it, and a statistics tab.
    void showPage(const Value& list, int index) {
        // The statistics screen and tab bar are rebuilt on every call, so loops that show a page
        // repeatedly start from fresh controllers. The statistics tab is titled with the page's
        // statsTab constant, which the statistics link tests rely on.
        statistics = std::make_shared<StatisticsScreen>();
        auto statisticsTab = std::make_shared<NavigationController>(statistics);
        statisticsTab->setTitle(ArticleViewController::statsTab);
        blogTab = std::make_shared<NavigationController>(std::make_shared<ViewController>());
        blogTab->setTitle("blogNavigationController");
        tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers({blogTab, statisticsTab});
        window = std::make_shared<Window>(Screen::mainScreen()->bounds());
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();

        const Value& shown = list[index];
        // Passes the expected address, the whole list, the index, the story's title and summary,
        // an empty picture, the guid as a number, the category and the module settings. showPage
        // does not call the fixture's settle, so a page whose request is held is still loading
        // when showPage returns.
        page = std::make_shared<ArticleViewController>(articleAddress(index), articlesOf(list), index,
                                                       shown["title"].string(), shown["summary"].string(), "",
                                                       Value(77100 + index), "Kultur", articleBlogDefines(), "");
        page->setTitle("Kultur");
        blogTab->pushViewController(page, false);
        Interaction::settle();
    }

    // Runs the main loop until idle, with a limit of 20. The assertion fails the test if the loop
    // never goes idle, e.g. when a held fault is still in place.
    static void settle() { ASSERT_TRUE(RunLoop::main().runUntilIdle(20)) << "the page kept loading"; }

    // The records a list screen hands the page, made from story dictionaries.
    static ArticleItems::Articles articlesOf(const Value& stories) {
        // Goes through Story::listOf and then articlesWithStories, passing null and an empty
        // string as the other two arguments.
        return ArticleItems::articlesWithStories(Story::listOf(stories), nullptr, "");
    }

    // Segment 1 is next and segment 0 is previous. A tap is reported as accepted even while paging
    // is locked, as the first paging test shows.
    bool pressNext() { return page->segmentedControl()->tapSegment(1); }
    bool pressPrevious() { return page->segmentedControl()->tapSegment(0); }

    // Reads up to 100 of the oldest stored hits and keeps their paths in store order, so with
    // fewer than 100 hits back() is the latest one.
    static std::vector<std::string> pageViews() {
        auto store = TrackerStore::open(GANTracker::storePath());
        std::vector<std::string> paths;
        for (const auto& hit : store->oldestHits(100)) {
            paths.push_back(hit.path);
        }
        return paths;
    }

    // The page counts as waiting while either the overlay or the grey spinner is in a view
    // hierarchy. The first load uses the grey spinner and later loads use the overlay.
    bool waiting() const { return page->overlay()->superview() || page->actViewGray()->superview(); }

    // Holds the served documents, the faults, the recorded requests and the Twitter service state
    // reached through services().
    NewsroomFixture server;
    std::shared_ptr<RecordingApplicationDelegate> application;
    std::shared_ptr<Window> window;
    std::shared_ptr<TabBarController> tabs;
    std::shared_ptr<NavigationController> blogTab;
    std::shared_ptr<StatisticsScreen> statistics;
    std::shared_ptr<ArticleViewController> page;
};

TEST_F(ArticleViewControllerTest, PreviousAndNextAreOnlyEnabledWhereThereIsAStory) {
    // Each case gives a list size, the index shown and whether previous and next should be
    // enabled. Disabled segments show the _off image, and a single story disables both.
    struct Case {
        int count;
        int index;
        bool previous;
        bool next;
    };
    for (const Case& c :
         {Case{3, 0, false, true}, Case{3, 2, true, false}, Case{1, 0, false, false}, Case{3, 1, true, true}}) {
        SCOPED_TRACE("story " + std::to_string(c.index) + " of " + std::to_string(c.count));
        showPage(stories(c.count), c.index);
        auto control = page->segmentedControl();
        EXPECT_EQ(control->isEnabledForSegmentAtIndex(0), c.previous);
        EXPECT_EQ(control->imageForSegmentAtIndex(0)->name(), c.previous ? "previous.png" : "previous_off.png");
        EXPECT_EQ(control->isEnabledForSegmentAtIndex(1), c.next);
        EXPECT_EQ(control->imageForSegmentAtIndex(1)->name(), c.next ? "next.png" : "next_off.png");
        // Lets this page finish loading before the next case replaces it.
        settle();
    }
}

TEST_F(ArticleViewControllerTest, TheFirstAppearanceLoadsTheArticleAndReportsItsPageView) {
    // The page answers only once the waiting screen has been looked at.
    server->setFault({"m.vela.test", articlePath + "*"}, newsroom::Fault::held());
    showPage(stories(3), 1);
    EXPECT_TRUE(page->actViewGray()->superview()) << "the grey spinner shows until the page is there";
    EXPECT_TRUE(page->actViewGray()->isAnimating());
    EXPECT_FALSE(page->overlay()->superview());
    EXPECT_TRUE(page->segmentedLocked());
    // A pushed article page hides the bottom bar.
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());

    // Lifting the fault lets the held request finish once the loop runs.
    server->clearFaults();
    settle();
    EXPECT_EQ(page->articleView()->URL(), articleAddress(1));
    EXPECT_EQ(page->articleView()->title(), "Sak 1");
    EXPECT_FALSE(waiting());
    EXPECT_FALSE(page->segmentedLocked());
    EXPECT_FALSE(Application::sharedApplication()->isNetworkActivityIndicatorVisible());
    // The tracked path is the module title, the id and the title joined with " - ", escaped as
    // UTF-8: the spaces become %20 and each non-ASCII letter becomes two escaped bytes.
    EXPECT_EQ(pageViews(),
              (std::vector<std::string>{"/splash/Blog/id/77101%20-%20Nytt%20bibliotek%20p%C3%A5%20S%C3%B8rb%C3%B8"}));

    // Coming back to the page does not load it again.
    blogTab->pushViewController(std::make_shared<ViewController>(), false);
    // Popping back makes the page appear a second time; the single request below shows that only
    // the first appearance loads.
    blogTab->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(server->requestsFor("m.vela.test", articlePath + "sak-1.html").size(), 1u);
}

TEST_F(ArticleViewControllerTest, TheWebViewAndTheToolbarFitTheScreen) {
    struct Case {
        double screenHeight;
        double webViewHeight;
        double overlayHeight;
    };
    // On both screen heights the web view is 108 points shorter than the screen (480 gives 372,
    // 568 gives 460), while the overlay covers the whole screen.
    for (const Case& c : {Case{480, 372, 480}, Case{568, 460, 568}}) {
        SCOPED_TRACE(c.screenHeight);
        Screen::mainScreen()->setHeight(c.screenHeight);
        showPage(stories(2), 0);
        EXPECT_EQ(page->articleView()->frame(), Rect(0, 0, 320, c.webViewHeight));
        EXPECT_EQ(page->overlay()->frame(), Rect(0, 0, 320, c.overlayHeight));
        auto toolbar = ShareViewController::sharedShareViewController()->toolbar();
        ASSERT_TRUE(toolbar);
        EXPECT_EQ(toolbar->superview(), page->view());
        // The toolbar sits inside the page's view with its top at the web view's bottom edge.
        EXPECT_EQ(toolbar->frame().y(), c.webViewHeight);
        settle();
    }
}

TEST_F(ArticleViewControllerTest, NextPressedTwiceQuicklyMovesOneStory) {
    // Held answers keep each page loading for as long as the test looks at it.
    server->setFault({"m.vela.test", articlePath + "*"}, newsroom::Fault::held());
    showPage(stories(4), 0);
    EXPECT_TRUE(pressNext());
    // Paging is locked until the first load ends, so the accepted tap moves nothing.
    EXPECT_EQ(page->pageIndex(), 0) << "paging waits until the first page has loaded";
    server->clearFaults();
    settle();

    server->setFault({"m.vela.test", articlePath + "*"}, newsroom::Fault::held());
    EXPECT_TRUE(pressNext());
    EXPECT_TRUE(pressNext());
    // The first of two quick taps locks paging until its load ends, so the second tap moves
    // nothing and the index stops at 1.
    EXPECT_EQ(page->pageIndex(), 1);
    EXPECT_TRUE(page->overlay()->superview());
    EXPECT_TRUE(page->actView()->isAnimating());
    EXPECT_TRUE(Application::sharedApplication()->isNetworkActivityIndicatorVisible());
    server->clearFaults();
    settle();
    EXPECT_EQ(page->articleView()->URL(), articleAddress(1));
    EXPECT_FALSE(waiting());

    EXPECT_TRUE(pressNext());
    settle();
    EXPECT_EQ(page->pageIndex(), 2);
    EXPECT_EQ(page->articleView()->URL(), articleAddress(2));
    EXPECT_TRUE(pressPrevious());
    settle();
    EXPECT_EQ(page->pageIndex(), 1);
    // Story 2 was requested only once, so paging back to story 1 did not load story 2 again.
    EXPECT_EQ(server->requestsFor("m.vela.test", articlePath + "sak-2.html").size(), 1u);
}

TEST_F(ArticleViewControllerTest, PagingTakesTheStoryAndHandsItToTheSharing) {
    showPage(stories(2), 0);
    settle();
    ASSERT_TRUE(pressNext());
    settle();

    EXPECT_EQ(page->url(), articleAddress(1)) << "the story's link, rewritten and trimmed, with the parameter";
    EXPECT_EQ(page->pageId(), Value(77101));
    EXPECT_EQ(page->subject(), "Nytt bibliotek på Sørbø");
    EXPECT_EQ(page->content(), "Om Nytt bibliotek på Sørbø");
    EXPECT_EQ(page->title(), "Politikk") << "the story's category titles the page";
    EXPECT_EQ(page->itemCategory(), "Politikk");
    // Story 1 is the last of the two, so next is disabled.
    EXPECT_FALSE(page->segmentedControl()->isEnabledForSegmentAtIndex(1));
    EXPECT_EQ(page->segmentedControl()->imageForSegmentAtIndex(1)->name(), "next_off.png");

    auto sharing = ShareViewController::sharedShareViewController();
    EXPECT_EQ(sharing->subject(), "Nytt bibliotek på Sørbø");
    // The short link is the settings' prefix followed by the story's guid, here 77101.
    EXPECT_EQ(sharing->shortURL(), "http://vela.link.test/a/77101");
    EXPECT_EQ(sharing->category(), "Politikk");
    EXPECT_EQ(sharing->shareType(), "Blog");
    EXPECT_EQ(pageViews().back(), "/splash/Blog/id/77101%20-%20Nytt%20bibliotek%20p%C3%A5%20S%C3%B8rb%C3%B8");
}

TEST_F(ArticleViewControllerTest, MobileSiteLinksAreLoadedInTheirApplicationForm) {
    struct Case {
        std::string link;
        std::vector<std::string> asked;  // by the web view, in order
        std::string fetchedPath;
        std::string fetchedQuery;  // everything after the first "?", as a web server reads it
        std::string title;         // of the page shown
    };
    const std::string base = "http://m.vela.test/blogg/morvik/";
    // A link that already carries the parameter loads as it is. A link without it is logged, then
    // asked for again with the parameter appended, so it gives two log lines and the server sees
    // only the second request. The parameter is always appended after a question mark, even after
    // an existing query, so the search link reaches the server with the query
    // q=ferje?wf=iphoneApp.
    const Case cases[] = {
        {"Les mer i appen", {base + "sak-2.html?wf=iphoneApp"}, "sak-2.html", "wf=iphoneApp", "Sak 2"},
        {"Les også", {base + "sak-3.html", base + "sak-3.html?wf=iphoneApp"}, "sak-3.html", "wf=iphoneApp", "Sak 3"},
        {"Søk etter ferje",
         {base + "sok.html?q=ferje", base + "sok.html?q=ferje?wf=iphoneApp"},
         "sok.html",
         "q=ferje?wf=iphoneApp",
         "Søk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        showPage(stories(1), 0);
        settle();
        // Requests are cleared and the log is captured after the first load, so only the effects
        // of the tap are counted.
        server->clearRequests();
        LogCapture log;
        ASSERT_TRUE(page->articleView()->tapLink(c.link));
        EXPECT_TRUE(page->overlay()->superview()) << "a link tapped in the page shows the overlay";
        settle();

        std::vector<std::string> expectedLines;
        for (const auto& address : c.asked) {
            expectedLines.push_back("UrlString: " + address);
        }
        EXPECT_EQ(log.lines(), expectedLines);
        EXPECT_EQ(page->articleView()->URL(), c.asked.back());
        auto fetched = server->requestsFor("m.vela.test", articlePath + c.fetchedPath);
        ASSERT_EQ(fetched.size(), 1u) << "the link is fetched once, in its application form";
        EXPECT_EQ(fetched[0].query, c.fetchedQuery);
        EXPECT_EQ(page->articleView()->title(), c.title) << "the page is shown, not a blank one";
        EXPECT_FALSE(waiting());
        // After the load the overlay flag is reset as well, not only the view removed.
        EXPECT_FALSE(page->overlayAdded());
    }
}

TEST_F(ArticleViewControllerTest, AMailLinkInThePageIsNotFollowed) {
    showPage(stories(2), 0);
    settle();
    LogCapture log;
    ASSERT_TRUE(page->articleView()->tapLink("Tips oss"));
    settle();
    // The tap is logged like any other link, but nothing is opened and the page stays on the
    // article.
    EXPECT_TRUE(log.contains("UrlString: mailto:tips@vela.test"));
    EXPECT_TRUE(Application::sharedApplication()->openedURLs().empty()) << "no mail is written";
    EXPECT_EQ(page->articleView()->URL(), articleAddress(0));
    EXPECT_FALSE(waiting());
}

TEST_F(ArticleViewControllerTest, AWebTVProgrammeIsPlayedThroughTheResolverNotLoaded) {
    showPage(stories(2), 0);
    settle();
    ASSERT_TRUE(page->articleView()->tapLink("Se klippet"));
    // The network indicator is on while the resolver is asked.
    EXPECT_TRUE(Application::sharedApplication()->isNetworkActivityIndicatorVisible());
    settle();
    EXPECT_EQ(application->answers, (std::vector<std::string>{"http://stream.vela.test/klipp/100001.m3u8 100001"}))
        << "the application delegate hears the stream";
    // The resolver receives the programme number taken from the link's progId parameter.
    EXPECT_EQ(server->requestsFor("resolver.vela.test", "/resolve").at(0).query, "progId=100001");
    EXPECT_EQ(page->articleView()->URL(), articleAddress(0));
}

TEST_F(ArticleViewControllerTest, AStatisticsLinkOpensTheStatisticsTabOnItsPage) {
    showPage(stories(2), 0);
    settle();
    ASSERT_TRUE(page->articleView()->tapLink("Tabellen"));
    settle();
    // The screen gets the six keys in a fixed order. tournamentId and seasonId come from the link
    // and the rest are left empty. The &amp; in the page's HTML reaches the page as a plain &.
    EXPECT_EQ(statistics->urls,
              (std::vector<std::string>{"?page=&teamId=&tournamentId=12&seasonId=2012&matchId=&playerId="}));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(page->articleView()->URL(), articleAddress(0));
}

TEST_F(ArticleViewControllerTest, AStatisticsLinkOpensTheTabOfTheApplicationsOwnTabBar) {
    auto owner = std::make_shared<TabBarOwningDelegate>();
    auto ownStatistics = std::make_shared<StatisticsScreen>();
    auto ownStatisticsTab = std::make_shared<NavigationController>(ownStatistics);
    ownStatisticsTab->setTitle(ArticleViewController::statsTab);
    owner->tabs = std::make_shared<TabBarController>();
    owner->tabs->setViewControllers(
        {std::make_shared<NavigationController>(std::make_shared<ViewController>()), ownStatisticsTab});
    // This replaces the delegate set in SetUp. The page then picks the delegate's tab bar over the
    // one it is shown in.
    Application::sharedApplication()->setDelegate(owner);
    showPage(stories(2), 0);
    settle();
    ASSERT_TRUE(page->articleView()->tapLink("Tabellen"));
    settle();
    EXPECT_EQ(owner->tabs->selectedIndex(), 1);
    EXPECT_EQ(ownStatistics->urls,
              (std::vector<std::string>{"?page=&teamId=&tournamentId=12&seasonId=2012&matchId=&playerId="}));
    EXPECT_TRUE(statistics->urls.empty()) << "the tab bar the page is shown in is not the application's";
    EXPECT_EQ(tabs->selectedIndex(), 0);
}

TEST_F(ArticleViewControllerTest, AStoreLinkOpensTheStoreApplication) {
    showPage(stories(2), 0);
    settle();
    ASSERT_TRUE(page->articleView()->tapLink("Last ned appen"));
    settle();
    // The store link is opened by the application with its scheme swapped for itms-apps, keeping
    // the host and path.
    EXPECT_EQ(Application::sharedApplication()->openedURLs(),
              (std::vector<std::string>{"itms-apps://apps.store.test/no/app/velamorvik/id123"}));
    EXPECT_EQ(page->articleView()->URL(), articleAddress(0));
    EXPECT_FALSE(waiting());
}

TEST_F(ArticleViewControllerTest, AFailedLoadEndsTheWaitAndUnlocksPaging) {
    // Only story 1 fails; story 0 and story 2 still load.
    server->setFault({"m.vela.test", articlePath + "sak-1.html"}, newsroom::Fault::down());
    showPage(stories(3), 0);
    settle();
    ASSERT_TRUE(pressNext());
    settle();
    EXPECT_FALSE(waiting());
    EXPECT_FALSE(Application::sharedApplication()->isNetworkActivityIndicatorVisible());
    EXPECT_FALSE(page->segmentedLocked());
    // Only story 0's load produced a page view, so a failed load is not tracked.
    EXPECT_EQ(pageViews().size(), 1u) << "only the page that loaded was reported";

    // Paging still works after a failed load: story 2 loads normally.
    ASSERT_TRUE(pressNext());
    settle();
    EXPECT_EQ(page->pageIndex(), 2);
    EXPECT_EQ(page->articleView()->URL(), articleAddress(2));
}

// The page saying that the article could not be loaded is nothing to share,
// and back has nothing before it; the next article that loads is shared again.
TEST_F(ArticleViewControllerTest, AnArticleThatCouldNotBeLoadedIsNotShared) {
    struct Case {
        const char* name;
        newsroom::Fault fault;
    };
    // A server error and no answer at all both end on the same could-not-be-loaded page.
    const Case cases[] = {{"an error page", newsroom::Fault::serverError()}, {"no answer", newsroom::Fault::down()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->setFault({"m.vela.test", articlePath + "sak-0.html*"}, c.fault);
        showPage(stories(2), 0);
        settle();
        auto share = ShareViewController::sharedShareViewController();
        ASSERT_EQ(page->articleView()->title(), "The page could not be loaded");
        EXPECT_FALSE(share->shareButton()->isEnabled());
        EXPECT_FALSE(share->leftButton()->isEnabled()) << "nothing to go back to";

        ASSERT_TRUE(pressNext());
        settle();
        EXPECT_EQ(page->articleView()->URL(), articleAddress(1));
        EXPECT_TRUE(share->shareButton()->isEnabled());
        // A default Fault clears the fault before the next case, since that case shows story 0
        // again.
        server->setFault({"m.vela.test", articlePath + "sak-0.html*"}, newsroom::Fault());
    }
}

TEST_F(ArticleViewControllerTest, TheToolbarMovesThroughThePagesHistory) {
    showPage(stories(2), 0);
    settle();
    auto toolbar = ShareViewController::sharedShareViewController()->toolbar();
    ASSERT_TRUE(toolbar);
    // The toolbar's first item is back and its last is forward; both start disabled on a fresh
    // page.
    auto back = toolbar->items().front();
    auto forward = toolbar->items().back();
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    ASSERT_TRUE(page->articleView()->tapLink("Les mer i appen"));
    settle();
    EXPECT_TRUE(back->isEnabled());
    // After a link has loaded, back returns the web view to the article and enables forward.
    EXPECT_TRUE(Interaction::tapBarButtonItem(back));
    settle();
    EXPECT_EQ(page->articleView()->URL(), articleAddress(0));
    EXPECT_TRUE(forward->isEnabled());
}

// The sheet posts through the phone's Twitter account to the newsroom's
// stand-in; only a tweet Twitter took is reported as shared.
TEST_F(ArticleViewControllerTest, ASentTweetCarriesTheStoryAndIsReportedOnlyWhenTwitterTookIt) {
    showPage(stories(2), 1);
    settle();
    // The status update route that the sheet posts to; every case sets or clears its fault.
    const auto updatePath = newsroom::Route::parse("api.twitter.test/1/statuses/update.json");
    struct Case {
        const char* name;
        bool send;
        bool twitterFails;
        const char* alert;  // none: nothing said
    } cases[] = {
        {"cancelled", false, false, nullptr},
        {"sent", true, false, "Article shared on Twitter"},
        {"Twitter out of reach", true, true, "An error occurred.\n Post was not sent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->setFault(updatePath, c.twitterFails ? newsroom::Fault::down() : newsroom::Fault());
        // The recorded statuses and the count of views are reset per case, so each case's results
        // are checked on their own.
        server.services().twitter->clear();
        std::size_t viewsBefore = pageViews().size();
        // The story has no picture, so the compose sheet is presented at once.
        page->twitterIOS5();
        auto composer = std::dynamic_pointer_cast<TweetComposeViewController>(page->modalViewController());
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->text(), "Nytt bibliotek på Sørbø");
        EXPECT_EQ(composer->URLs(), (std::vector<std::string>{"http://vela.link.test/a/77101"}));
        EXPECT_TRUE(composer->images().empty()) << "the story has no picture";

        ASSERT_TRUE(c.send ? composer->send() : composer->cancel());
        settle();
        EXPECT_FALSE(page->modalViewController()) << "the sheet is dismissed either way";
        auto alerts = PresentedAlerts::all();
        ASSERT_EQ(alerts.size(), c.alert ? 1u : 0u);
        if (c.alert) {
            auto alert = std::dynamic_pointer_cast<AlertView>(alerts[0]);
            EXPECT_EQ(alert->title(), "");
            EXPECT_EQ(alert->message(), c.alert);
            EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"OK"}));
            Interaction::pressAlertButton("OK");
        }
        // A tweet counts as shared only when it was sent and the service accepted it. That adds
        // one page view under the share path and one status posted under the account's screen
        // name.
        bool shared = c.send && !c.twitterFails;
        if (shared) {
            EXPECT_EQ(pageViews().back(),
                      "/splash/share/twitter/Article/id/77101%20-%20Nytt%20bibliotek%20p%C3%A5%20S%C3%B8rb%C3%B8");
            auto statuses = server.services().twitter->statuses();
            ASSERT_EQ(statuses.size(), 1u);
            EXPECT_EQ(statuses[0].screenName, "morvikleser");
            EXPECT_EQ(statuses[0].text, "Nytt bibliotek på Sørbø http://vela.link.test/a/77101");
        } else {
            EXPECT_TRUE(server.services().twitter->statuses().empty());
        }
        EXPECT_EQ(pageViews().size(), viewsBefore + (shared ? 1 : 0));
    }
    // Clears the fault left by the last case.
    server->setFault(updatePath, newsroom::Fault());
}

TEST_F(ArticleViewControllerTest, ATweetCarriesTheStorysPictureFetchedBeforeTheSheetOpens) {
    const std::string picture = "http://m.vela.test/test/webview/bilder/ferja.jpg";
    Value list = Value::array({story(0, "Ferja innstilt", "Kultur")});
    // The page is built directly with a picture address and shown in a bare navigation controller,
    // with no tab bar.
    page = std::make_shared<ArticleViewController>(articleAddress(0), articlesOf(list), 0, "Ferja innstilt", "",
                                                   picture, Value(77100), "Kultur", articleBlogDefines(), "");
    window = std::make_shared<Window>(Screen::mainScreen()->bounds());
    window->setRootViewController(std::make_shared<NavigationController>(page));
    window->makeKeyAndVisible();
    settle();

    page->twitterIOS5();
    // While the picture is still being fetched, no sheet is presented.
    EXPECT_FALSE(page->modalViewController()) << "the picture is on its way; nobody waits for it";
    settle();
    auto composer = std::dynamic_pointer_cast<TweetComposeViewController>(page->modalViewController());
    ASSERT_TRUE(composer);
    ASSERT_EQ(composer->images().size(), 1u);
    // The fetched picture is attached to the sheet with a real, non-zero width.
    EXPECT_GT(composer->images()[0]->width(), 0);
    composer->cancel();
    settle();
}
