// The News tab against the newsroom's mobile site: the front page with its
// category strip and wheel, the article screens the page opens, stepping
// through the front page's list with its script bridge, pull-to-refresh,
// navigation asked for from outside, and sharing an article.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/news/ArticleCategoriesModel.h"
#include "Classes/news/ArticleCategoryView.h"
#include "Classes/news/WebArticleRootViewController.h"
#include "Classes/news/WebArticleViewController.h"
#include "screens/TableWithRefreshView.h"
#include "../shared/NewsTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/WebView.h"
#include "shareModule/ShareViewController.h"

using platform::Interaction;
using platform::Value;

namespace {

using news_test::NewsScreenTest;

// Front page address. Category row 0, goToStartPage and every return to the front page are checked
// against it, including its wf=iphoneApp query.
const std::string rootURL = "http://m.vela.test/nyheter?wf=iphoneApp";
// First article's address as the front page links it, without the query. startURL equals this, the
// web view shows it with "?wf=iphoneApp" appended, and the trailing 124100 becomes the article id.
const std::string firstArticle = "http://m.vela.test/nyheter/flere-tar-bussen-til-morvik-124100.html";

// Builds on NewsScreenTest for show, settle, the navigation stack, the test server and getsOf
// request counts. root stays set after showRoot, so every helper and test reaches the same
// front-page controller.
class WebArticleScreensTest : public NewsScreenTest {
protected:
    // OddCategoriesTest passes false and then writes its own categories document on the server.
    explicit WebArticleScreensTest(bool shippedContent = true) : NewsScreenTest(shippedContent) {}

    // The root URL is set before show, so the first load goes to the front page. The module title
    // becomes the title label text until a category is chosen.
    void showRoot() {
        root = std::make_shared<WebArticleRootViewController>(Value{{"moduleTitle", "News"}});
        root->setRootURL(rootURL);
        show(root);
    }
    // Null when the top controller is not an article screen, such as the root itself, so tests
    // assert it before use.
    std::shared_ptr<WebArticleViewController> top() const {
        return std::dynamic_pointer_cast<WebArticleViewController>(navigation->topViewController());
    }
    // Titles in strip order; the vector is empty when the categories could not be fetched at
    // launch.
    std::vector<std::string> stripTitles() const {
        std::vector<std::string> titles;
        for (const auto& category : root->articleCategoryViews()) {
            titles.push_back(category->categoryNameLabel()->text());
        }
        return titles;
    }
    // Taps the front page link by its text and waits for the push. It returns null if no article
    // screen came on top, which callers assert.
    std::shared_ptr<WebArticleViewController> openFirstArticle() {
        EXPECT_TRUE(root->theWebView()->tapLink("Flere tar bussen til Morvik"));
        settle();
        return top();
    }

    std::shared_ptr<WebArticleRootViewController> root;
};

TEST_F(WebArticleScreensTest, TheFrontPageShowsUnderTheCategoryStrip) {
    showRoot();
    EXPECT_EQ(root->theWebView()->URL(), rootURL);
    EXPECT_FALSE(root->theWebView()->isHidden());
    EXPECT_TRUE(root->grayView()->isHidden()) << "the load has finished";
    EXPECT_EQ(root->titleLabel()->text(), "News");
    // The categories document is fetched exactly once while the front page is shown.
    EXPECT_EQ(getsOf("publish.vela.test", "/dyn-Vela/do/iphone"), 1);

    // "Headlines" leads the strip here and also in OddCategoriesTest, whose document lacks it. The
    // rest follow the served document's order.
    EXPECT_EQ(stripTitles(),
              (std::vector<std::string>{"Headlines", "Innenriks", "Utenriks", "Sport", "Kultur", "Økonomi"}));
    // Buttons are laid side by side from x 0. Each frame is the title width plus 40 wide and 40
    // high, and its label is the title width plus 20. For a title 70 wide, the button is (0, 0,
    // 110, 40) with a 90-wide label, and the next button starts at x 110.
    double x = 0;
    for (const auto& category : root->articleCategoryViews()) {
        double width = ArticleCategoryView::titleWidth(category->categoryNameLabel()->text());
        EXPECT_GT(width, 0);
        EXPECT_EQ(category->frame(), platform::Rect(x, 0, width + 40, 40));
        EXPECT_EQ(category->categoryNameLabel()->frame().width(), width + 20);
        x += width + 40;
    }
    // The content width is the sum of all button widths (the x left after the loop), so scrolling
    // ends exactly at the last button.
    EXPECT_EQ(root->categoryPickerScrollView()->contentSize(), (platform::Size{x, 40}));
    // The red component marks the selection: 100/255 on the selected button (row 0 at launch) and
    // 0 on the others.
    EXPECT_EQ(root->articleCategoryViews()[0]->backgroundColor()->red(), 100.0 / 255);
    EXPECT_EQ(root->articleCategoryViews()[1]->backgroundColor()->red(), 0);
}

TEST_F(WebArticleScreensTest, ACategoryTapLoadsItsPageAndMarksItsButton) {
    showRoot();
    // Each case names the row tapped, the address the web view must end on and the title label
    // text. Row 0 goes back to rootURL and the module title "News", not its strip label
    // "Headlines".
    struct Case {
        int row;
        std::string address;
        std::string title;
    } cases[] = {
        // The feed page is a page of the domain: it is asked for in its application form.
        {1, "http://m.vela.test/webview/rss/?url=http://www.vela.test/rss/innenriks.rss&wf=iphoneApp", "Innenriks"},
        {3, "http://m.vela.test/sport?wf=iphoneApp", "Sport"},
        {0, rootURL, "News"},
    };
    for (const auto& c : cases) {
        // ASSERT, since a failed tap would leave the later checks comparing the previous case's
        // page.
        ASSERT_TRUE(Interaction::tap(root->articleCategoryViews()[c.row]->categoryNameLabel())) << c.title;
        settle();
        EXPECT_EQ(root->theWebView()->URL(), c.address);
        EXPECT_EQ(root->titleLabel()->text(), c.title);
        // Exactly one button, the tapped row, carries the selection colour after each tap.
        for (const auto& category : root->articleCategoryViews()) {
            EXPECT_EQ(category->backgroundColor()->red(), category->row() == c.row ? 100.0 / 255 : 0) << c.title;
        }
        // A category loads in the front page's own web view; no screen is pushed.
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
    }
    // The front page, loaded last, has text to show.
    EXPECT_NE(root->theWebView()->textLines(40).size(), 0u);
}

TEST_F(WebArticleScreensTest, TheWheelChoosesACategoryThroughTheFeedPage) {
    showRoot();
    // The action sheet is only checked after settle.
    root->showPickerView();
    settle();
    ASSERT_TRUE(root->actionSheet()->isVisible());
    auto wheel = root->categoryPickerView();
    // The wheel sits 44 points down inside the sheet, 320 wide and 216 high, and lists the same
    // six categories as the strip.
    EXPECT_EQ(wheel->frame(), platform::Rect(0, 44, 320, 216));
    ASSERT_EQ(wheel->numberOfRowsInComponent(0), 6);
    EXPECT_EQ(wheel->titleForRow(2, 0), "Utenriks");
    // The sheet is shown over the window, outside the screen's views: the reader spins the wheel itself.
    ASSERT_TRUE(wheel->pickRow(2, 0));
    settle();
    // Picking a row is enough: the controller title, the label and the feed address follow before
    // closePickerView is called.
    EXPECT_EQ(root->title(), "Utenriks");
    EXPECT_EQ(root->titleLabel()->text(), "Utenriks");
    EXPECT_EQ(root->theWebView()->URL(),
              "http://m.vela.test/webview/rss/?url=http://www.vela.test/rss/utenriks.rss&wf=iphoneApp");
    root->closePickerView();
    EXPECT_FALSE(root->actionSheet()->isVisible());

    // goToStartPage also turns the wheel back to row 0 and restores the module title, keeping the
    // wheel in step with the page.
    root->goToStartPage();
    settle();
    EXPECT_EQ(root->theWebView()->URL(), rootURL);
    EXPECT_EQ(wheel->selectedRowInComponent(0), 0);
    EXPECT_EQ(root->title(), "News");
}

TEST_F(WebArticleScreensTest, AnArticleOpensWithPreviousAndNextThroughTheFrontPagesList) {
    showRoot();
    auto article = openFirstArticle();
    ASSERT_TRUE(article);
    // Opened from the front page, the article keeps root as its parent. The stepping checked below
    // ends on root's getNext, getPrev and getCount answers.
    EXPECT_EQ(article->parent(), root);
    EXPECT_EQ(article->startURL(), firstArticle);
    EXPECT_EQ(article->articleId(), "124100");
    EXPECT_EQ(article->theWebView()->URL(), firstArticle + "?wf=iphoneApp");
    EXPECT_EQ(root->theWebView()->URL(), rootURL) << "the front page stays behind it";
    // The control is the right bar button's custom view. Segment 0 steps back and segment 1 steps
    // forward.
    auto control = article->previousNextArticleSegmentedControl();
    ASSERT_TRUE(control);
    EXPECT_EQ(article->navigationItem()->rightBarButtonItem()->customView(), control);
    EXPECT_FALSE(control->isEnabledForSegmentAtIndex(0)) << "the first article has none before it";
    EXPECT_TRUE(control->isEnabledForSegmentAtIndex(1));
    EXPECT_TRUE(article->shareButton()->isEnabled());
    EXPECT_TRUE(article->overlay()->isHidden());

    // Sets the index from code and calls the change handler directly, without a tap.
    control->setSelectedSegmentIndex(1);
    article->segmentedControllChanged();
    // Before settle, the preview already shows the next entry's title and its place: "2 / 12" is
    // position 2 of getCount's 12.
    EXPECT_FALSE(article->articlePreview()->isHidden());
    EXPECT_EQ(article->articlePreviewTitle()->text(), "Ferja til Kvalsund innstilt i sterk vind");
    EXPECT_EQ(article->articlePreviewCounter()->text(), "2 / 12");
    settle();
    // After settle, the preview image is set, the preview is hidden and 124101 is loaded with the
    // app query.
    EXPECT_TRUE(article->articlePreviewImage()->image()) << "the list's picture, fetched without waiting";
    EXPECT_TRUE(article->articlePreview()->isHidden());
    EXPECT_EQ(article->articleId(), "124101");
    EXPECT_EQ(article->theWebView()->URL(),
              "http://m.vela.test/nyheter/ferja-til-kvalsund-innstilt-i-sterk-vind-124101.html?wf=iphoneApp");
    EXPECT_TRUE(control->isEnabledForSegmentAtIndex(0));

    // Ten taps carry the article from position 2 to 12. The last id, 124198, shows that ids follow
    // the front page's list, not a running count.
    for (int step = 0; step < 10; ++step) {
        // On failure, the message gives the current id, whether forward is enabled and whether the
        // control is visible.
        ASSERT_TRUE(Interaction::tapSegment(control, 1))
            << article->articleId() << " enabled " << control->isEnabledForSegmentAtIndex(1) << " visible "
            << platform::ViewFinder::isVisible(*control);
        settle();
    }
    EXPECT_EQ(article->articleId(), "124198");
    EXPECT_EQ(article->articlePreviewCounter()->text(), "12 / 12");
    EXPECT_FALSE(control->isEnabledForSegmentAtIndex(1)) << "the last article has none after it";
    EXPECT_TRUE(control->isEnabledForSegmentAtIndex(0));
    // Past either end of the list, the bridge answers the empty string.
    EXPECT_EQ(root->getNext("124198"), "");
    EXPECT_EQ(root->getPrev("124100"), "");
    EXPECT_EQ(root->getCount(), "12");
}

TEST_F(WebArticleScreensTest, ThePagesOwnLinksAndTheReadersTapsGoWhereTheyBelong) {
    showRoot();
    // "Arkiv" has no app query and loads in the front page itself, pushing nothing.
    ASSERT_TRUE(root->theWebView()->tapLink("Arkiv"));
    settle();
    EXPECT_EQ(root->theWebView()->URL(), "http://m.vela.test/nyheter/arkiv.html") << "tapped: loads in place";
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    root->goToStartPage();
    settle();
    // The Sport link comes back with wf=iphoneApp. A site page such as Fotballstatistikk loads as
    // linked, without it.
    ASSERT_TRUE(root->theWebView()->tapLink("Sport"));
    settle();
    EXPECT_EQ(root->theWebView()->URL(), "http://m.vela.test/sport?wf=iphoneApp");

    root->goToStartPage();
    settle();
    ASSERT_TRUE(root->theWebView()->tapLink("Fotballstatistikk"));
    settle();
    EXPECT_EQ(root->theWebView()->URL(), "http://m.vela.test/sport/fotballstatistikk.html") << "the site's own page";
    EXPECT_EQ(root->theWebView()->title(), "Fotballstatistikk");

    server->mapHost("www.fotball.stats.test");  // a deployment host the newsroom has no pages for
    // The HTML uses rootURL as its base, so the link is tapped on the front page. Its foreign host
    // opens an article screen with no parent, no prev/next control and sharing off.
    root->theWebView()->loadHTMLString("<p><a href=\"http://www.fotball.stats.test/\">Ute</a></p>", rootURL);
    settle();
    ASSERT_TRUE(root->theWebView()->tapLink("Ute"));
    settle();
    auto outside = top();
    ASSERT_TRUE(outside) << "another site opens in an article screen";
    EXPECT_FALSE(outside->parent());
    EXPECT_FALSE(outside->previousNextArticleSegmentedControl());
    EXPECT_FALSE(outside->shareButton()->isEnabled());
    EXPECT_TRUE(outside->overlay()->isHidden()) << "a page that did not load ends the waiting too";

    // After going back, "Valg" on politikk.vela.test opens an article screen whose parent is root.
    // A tap on "Bloggen" behind it must neither load nor push.
    Interaction::tapBackButton();
    settle();
    root->goToStartPage();
    settle();
    ASSERT_TRUE(root->theWebView()->tapLink("Valg"));
    settle();
    root->theWebView()->tapLink("Bloggen");
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 2u)
        << "nothing loads in the front page while an article screen is on top";
    ASSERT_TRUE(top());
    EXPECT_EQ(top()->startURL(), "http://politikk.vela.test/valg/");
    EXPECT_EQ(top()->parent(), root);
    Interaction::tapBackButton();
    settle();
    // With the article gone, the same "Bloggen" link loads in place with the app query.
    ASSERT_TRUE(root->theWebView()->tapLink("Bloggen"));
    settle();
    EXPECT_EQ(root->theWebView()->URL(), "http://m.vela.test/blogg/morvik/?wf=iphoneApp") << "the site's own page";
    EXPECT_EQ(root->theWebView()->title(), "Vela Morvik blogg") << "the newsroom serves it";
}

TEST_F(WebArticleScreensTest, PullingSixtyPointsReloadsTheFrontPage) {
    showRoot();
    auto scroll = root->theWebView()->scrollView();
    EXPECT_EQ(root->tableWithRefreshView()->superview(), scroll);
    EXPECT_EQ(root->tableWithRefreshView()->statusLabel()->text(), "Pull down to refresh...");
    // Front page request count before pulling; each reload adds exactly one.
    int loads = getsOf("m.vela.test", "/nyheter");

    // Let go 59 and 60 points down (the delegate hears it as the finger lifts).
    scroll->setContentOffset(platform::Point{0, -59});
    // The threshold is 60: at -59 nothing happens, and at -60 reloading starts.
    root->scrollViewDidEndDragging(*scroll, false);
    EXPECT_FALSE(root->isReloading());
    scroll->setContentOffset(platform::Point{0, -60});
    root->scrollViewDidEndDragging(*scroll, false);
    EXPECT_TRUE(root->isReloading());
    // The top inset of 60 holds the refresh view in sight while the page reloads. It returns to 0
    // when the load ends.
    EXPECT_EQ(scroll->contentInset().top, 60);
    EXPECT_EQ(root->tableWithRefreshView()->statusLabel()->text(), "Table is refreshing...");
    root->scrollViewDidEndDragging(*scroll, false);  // a second pull while reloading changes nothing
    settle();
    EXPECT_FALSE(root->isReloading());
    // Only one request was made, so the pull made during reloading was ignored.
    EXPECT_EQ(getsOf("m.vela.test", "/nyheter"), loads + 1);
    EXPECT_EQ(scroll->contentInset().top, 0);
    // After a reload, the label reads without the trailing dots it showed before the first pull.
    EXPECT_EQ(root->tableWithRefreshView()->statusLabel()->text(), "Pull down to refresh");

    // The reader's own drag.
    scroll->setContentOffset(platform::Point{0, 0});
    // A drag of 80 points, past the 60 threshold, reloads once more.
    ASSERT_TRUE(Interaction::dragDown(scroll, 80));
    settle();
    EXPECT_EQ(getsOf("m.vela.test", "/nyheter"), loads + 2);
    // The refresh stamp reads day.month.year, hours:minutes.
    EXPECT_EQ(root->tableWithRefreshView()->lastUpdatedLabel()->text(), "Last Refreshed: 04.09.2012, 14:00");
}

// A launch without the network leaves the category strip empty; a reload of
// the page once the network is back fills it, and later reloads leave the
// categories that came alone.
TEST_F(WebArticleScreensTest, CategoriesMissingSinceLaunchAreAskedForAgainByAReload) {
    // Only the categories route is down; faults are cleared before the first pull.
    const newsroom::Route categories{"publish.vela.test", "/dyn-Vela/do/iphone"};
    server->newsroom().setFault(categories, newsroom::Fault::down());
    showRoot();
    EXPECT_TRUE(stripTitles().empty());
    server->newsroom().clearFaults();
    // Each pull sets the offset exactly at the 60-point threshold, reports the drag's end and
    // waits for the reload.
    auto pull = [&] {
        auto scroll = root->theWebView()->scrollView();
        scroll->setContentOffset(platform::Point{0, -60});
        root->scrollViewDidEndDragging(*scroll, false);
        settle();
    };
    pull();
    EXPECT_EQ(stripTitles().size(), 6u);
    // Count taken after the strip filled; the second pull must not raise it.
    int asked = getsOf("publish.vela.test", "/dyn-Vela/do/iphone");
    pull();
    EXPECT_EQ(getsOf("publish.vela.test", "/dyn-Vela/do/iphone"), asked);
}

TEST_F(WebArticleScreensTest, ABridgeThatFailsOrNeverReturnsAnswersEmpty) {
    showRoot();
    // The base URL is a site address with the app query. The page's script makes the three bridge
    // functions throw, loop forever and return undefined.
    root->theWebView()->loadHTMLString(
        "<html><head><script>"
        "function getCount() { throw new Error('broken'); }"
        "function getNext(id) { while (true) {} }"
        "function getPrev(id) { return undefined; }"
        "</script></head><body></body></html>",
        "http://m.vela.test/provesider?wf=iphoneApp");
    settle();
    // Each failure, including the endless loop, comes back as "", and so does getURL, which the
    // script lacks.
    EXPECT_EQ(root->getCount(), "");
    EXPECT_EQ(root->getNext("124100"), "");
    EXPECT_EQ(root->getPrev("124100"), "");
    EXPECT_EQ(root->getURL("124100"), "") << "not defined on this page";

    // Built by hand and parented to root, the article asks the broken bridge. With no count, both
    // segments are disabled.
    auto article = std::make_shared<WebArticleViewController>(firstArticle);
    article->setParent(root);
    navigation->pushViewController(article, false);
    settle();
    EXPECT_FALSE(article->previousNextArticleSegmentedControl()->isEnabledForSegmentAtIndex(0));
    EXPECT_FALSE(article->previousNextArticleSegmentedControl()->isEnabledForSegmentAtIndex(1));
    // Stepping forward with an empty answer leaves the article where it was.
    article->previousNextArticleSegmentedControl()->setSelectedSegmentIndex(1);
    article->segmentedControllChanged();
    settle();
    EXPECT_EQ(article->articleId(), "124100") << "stepping keeps the current article";
}

TEST_F(WebArticleScreensTest, AnArticleNamedFromOutsideOpensWithoutAParent) {
    showRoot();
    // goToArticleId builds the short /a/<id> address with the app query. The web view ends on the
    // article's full address ending -124105.html.
    root->goToArticleId("124105");
    settle();
    auto article = top();
    ASSERT_TRUE(article);
    EXPECT_EQ(article->startURL(), "http://m.vela.test/a/124105?wf=iphoneApp");
    EXPECT_FALSE(article->parent());
    EXPECT_NE(article->theWebView()->URL().find("-124105.html?wf=iphoneApp"), std::string::npos)
        << article->theWebView()->URL();
    // Without a parent, sharing is off, as with the foreign site.
    EXPECT_FALSE(article->shareButton()->isEnabled());

    // setNavigationURL loads in the top article screen when one is shown, pushing nothing.
    root->setNavigationURL("http://m.vela.test/nyheter/arkiv.html?wf=iphoneApp");
    settle();
    EXPECT_EQ(top(), article) << "with an article on top, the address loads there";
    EXPECT_EQ(article->theWebView()->URL(), "http://m.vela.test/nyheter/arkiv.html?wf=iphoneApp");
    Interaction::tapBackButton();
    settle();
    // An empty address does nothing. A non-empty one, with the front page on top, opens a screen.
    root->setNavigationURL("");
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    root->setNavigationURL("http://m.vela.test/nyheter/arkiv.html?wf=iphoneApp");
    settle();
    ASSERT_TRUE(top());
}

TEST_F(WebArticleScreensTest, SharingAnArticleHandsOverItsPageTitleLeadAndShortLink) {
    showRoot();
    auto article = openFirstArticle();
    ASSERT_TRUE(article);
    int shown = 0, hidden = 0;
    // counter is the observer token, removed by its pointer at the end. The lambdas capture the
    // local counts by reference, so they must not outlive the test.
    auto counter = std::make_shared<int>(0);
    platform::NotificationCenter::defaultCenter().addObserver(counter,
                                                              WebArticleViewController::HideWebArticleNotification,
                                                              [&](const platform::Notification&) { ++hidden; });
    platform::NotificationCenter::defaultCenter().addObserver(
        counter, WebArticleViewController::ShowWebArticleNotification, [&](const platform::Notification&) { ++shown; });

    // The shared share controller is filled from the article: page title as subject, lead as
    // content, the short /a/<id> link on www, the 122x90 picture and the id as a number.
    article->didPressShareButton();
    settle();
    auto share = ShareViewController::sharedShareViewController();
    EXPECT_EQ(share->subject(), "Flere tar bussen til Morvik");
    EXPECT_EQ(share->content(), "Antallet reisende har økt med 7 prosent på ett år.");
    EXPECT_EQ(share->shortURL(), "http://www.vela.test/a/124100");
    EXPECT_EQ(share->imagePath(), "http://static.vela.test/nyheter/bilder/124100_122x90.jpg");
    EXPECT_EQ(share->pageId(), Value(124100));
    EXPECT_EQ(share->shareType(), "News");
    EXPECT_EQ(share->parentVC(), article);
    bool sheet = false;
    // The share channels appear as an action sheet among the presented alerts.
    for (const auto& view : platform::PresentedAlerts::all()) {
        sheet = sheet || std::dynamic_pointer_cast<platform::ActionSheet>(view) != nullptr;
    }
    EXPECT_TRUE(sheet) << "the channels to share through";
    // Cleared so the sheet does not carry into the later checks.
    platform::PresentedAlerts::clear();

    // The observers were added after the first open, so only the back tap's hide and the second
    // open's show are counted: one each.
    Interaction::tapBackButton();
    settle();
    EXPECT_EQ(hidden, 1);
    openFirstArticle();
    EXPECT_EQ(shown, 1);
    platform::NotificationCenter::defaultCenter().removeObserver(counter.get());
}

// The page saying that an article could not be loaded is no article: it
// cannot be shared, and back is off with nothing before it. Loaded after a
// page that worked, back leads to that page.
TEST_F(WebArticleScreensTest, AnArticleThatCouldNotBeLoadedIsNotSharedAndBackLeadsWhereItCan) {
    // Both faults, an error status and no answer, must end on the same could-not-load page.
    struct Case {
        const char* name;
        newsroom::Fault fault;
    };
    const Case cases[] = {{"an error page", newsroom::Fault::serverError()}, {"no answer", newsroom::Fault::down()}};
    showRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The wildcard route makes every article under /nyheter/ fail.
        server->newsroom().setFault(newsroom::Route{"m.vela.test", "/nyheter/*"}, c.fault);
        auto article = openFirstArticle();
        ASSERT_TRUE(article);
        ASSERT_EQ(article->theWebView()->title(), "The page could not be loaded");
        EXPECT_FALSE(article->shareButton()->isEnabled());
        // The notice is the only history entry, so back is off and the web view cannot go back.
        EXPECT_FALSE(article->prevBarButton()->isEnabled()) << "nothing to go back to";
        EXPECT_FALSE(article->theWebView()->canGoBack());
        server->newsroom().clearFaults();
        // Faults are cleared and the screen is popped by hand, so each case starts again from the
        // front page.
        navigation->popViewControllerAnimated(false);
        settle();
    }

    auto article = openFirstArticle();
    ASSERT_TRUE(article);
    EXPECT_TRUE(article->shareButton()->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Now only the archive fails, loaded inside a working article, so the notice has the
        // article before it.
        server->newsroom().setFault(newsroom::Route{"m.vela.test", "/nyheter/arkiv.html"}, c.fault);
        article->theWebView()->loadRequest(platform::URLRequest("http://m.vela.test/nyheter/arkiv.html"));
        settle();
        ASSERT_EQ(article->theWebView()->title(), "The page could not be loaded");
        EXPECT_FALSE(article->shareButton()->isEnabled());
        ASSERT_TRUE(article->prevBarButton()->isEnabled());
        ASSERT_TRUE(Interaction::tapBarButtonItem(article->prevBarButton()));
        settle();
        // rfind at position 0 tests that the address starts with the article's, whatever query
        // follows.
        EXPECT_EQ(article->theWebView()->URL().rfind(firstArticle, 0), 0u) << "back at the article";
        // Sharing comes back on with the article.
        EXPECT_TRUE(article->shareButton()->isEnabled());
        server->newsroom().clearFaults();
    }
}

class OddCategoriesTest : public WebArticleScreensTest {
protected:
    // Runs without shipped content, so the categories document is the one written in the test.
    OddCategoriesTest() : WebArticleScreensTest(false) {}
};

TEST_F(OddCategoriesTest, ACategoryAddressWithOddCharactersIsLoadedAsWritten) {
    // The document holds a name with an escaped ampersand, a feed URL with spaces, quotes and
    // entities in its query, and a category with an empty name and URL.
    server->writeDocument(
        "publish.vela.test", "/dyn-Vela/do/iphone.xml",
        "<document_root><categories>"
        "<category><name>Vær &amp; føre</name><url>http://www.vela.test/rss/vær og \"føre\".rss?images=e&amp;x=&lt;1&gt;</url></category>"
        "<category><name></name><url></url></category>"
        "</categories></document_root>");
    showRoot();
    ASSERT_EQ(stripTitles(), (std::vector<std::string>{"Headlines", "Vær & føre", ""}));
    // The feed address drops images=e and keeps x=<1> decoded, while spaces and quotes pass
    // through unescaped.
    EXPECT_EQ(root->addressForCategory(root->articleCategories()[1].URLString),
              "http://m.vela.test/webview/rss/?url=http://www.vela.test/rss/vær og \"føre\".rss&x=<1>");
    // Row 1 loads and titles the label with the decoded name.
    root->loadCategoryForRow(1);
    settle();
    EXPECT_EQ(root->titleLabel()->text(), "Vær & føre");
    EXPECT_TRUE(root->grayView()->isHidden()) << "whatever became of the load, the page is not left greyed";
    // Row 2 is the empty category, and 7 and -1 lie outside the three rows. None of these may add
    // or remove strip buttons.
    root->loadCategoryForRow(2);
    root->loadCategoryForRow(7);
    root->loadCategoryForRow(-1);
    settle();
    EXPECT_EQ(root->articleCategoryViews().size(), 3u);
}

}  // namespace
