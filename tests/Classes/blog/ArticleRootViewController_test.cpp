/*
 * Tests how the Blog front page turns its document into table sections and rows, and how it
 * stores, reuses and reloads that document. The tests use the fixture's publish() and
 * showFrontPage(), read the result through sectionLines() and stored(), and count server requests.
 * Cache tests move the clock forward and change the server's Last-Modified date, then show a new
 * controller with showFrontPageAgain() to decide between the cache, a HEAD request and a full GET.
 * Reload tests cover the refresh button, pulling the table down, coming back to the foreground,
 * and the page views logged on each appearance.
 */
#include "ArticleRootViewControllerTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Classes/blog/ArticleListViewController.h"
#include "Classes/frontpage/ArticleTableViewCell.h"
#include "Classes/feeds/Article.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

using namespace article_root_test;
using ::testing::HasSubstr;
using ::testing::Not;

// The front page's document: sections and rows, the cache, reloads, failures.

namespace {

// Headlines get their own section only when a header is present as well. Otherwise only the
// categories appear, in one untitled section, and a header or headlines on their own are dropped.
TEST_F(ArticleRootViewControllerTest, TheDocumentGivesOneOrTwoSections) {
    struct Case {
        const char* name;
        std::optional<std::string> header;
        std::vector<Headline> headlines;
        std::vector<Category> categories;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"header, headlines and categories",
         "Siste fra bloggen",
         twoHeadlines,
         twoCategories,
         {"section \"Siste fra bloggen\"", "row \"Budsjettet er vedtatt\" \"Politikk, 20 minutes ago\"",
          "row \"Museet fyller 70\" \"20 minutes ago\"", "section \"Categories\"", "row \"Politikk\" >",
          "row \"Kultur\" >"}},
        {"header and headlines",
         "Siste fra bloggen",
         twoHeadlines,
         {},
         {"section \"Siste fra bloggen\"", "row \"Budsjettet er vedtatt\" \"Politikk, 20 minutes ago\"",
          "row \"Museet fyller 70\" \"20 minutes ago\""}},
        {"categories", std::nullopt, {}, twoCategories, {"section", "row \"Politikk\" >", "row \"Kultur\" >"}},
        {"headlines without header",
         std::nullopt,
         twoHeadlines,
         twoCategories,
         {"section", "row \"Politikk\" >", "row \"Kultur\" >"}},
        {"a header without headlines",
         "Siste",
         {},
         twoCategories,
         {"section", "row \"Politikk\" >", "row \"Kultur\" >"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh home, so a document cached by an earlier case cannot feed this
        // one.
        TemporaryHome fresh;  // nothing stored
        publish(frontPage(c.header, c.headlines, c.categories));
        auto root = showFrontPage();
        EXPECT_EQ(sectionLines(), c.lines);
        // There are two sections only when the header, the headlines and the categories are all
        // present, for example "header and headlines" gives 1 and the first case gives 2.
        EXPECT_EQ(root->tableView()->numberOfSections(),
                  c.header && !c.headlines.empty() && !c.categories.empty() ? 2 : 1);
    }
}

TEST_F(ArticleRootViewControllerTest, TheCategoriesSectionIsTitledByTheModule) {
    publish(frontPage("Siste", twoHeadlines, twoCategories));
    Value defines = blogDefines();
    defines.set("categorylistHeader", "Categories");
    // In Norwegian the module's "Categories" header is shown as "Kategorier" and the title as
    // "Blogg".
    Localization::setLanguage("nb");
    auto root = showFrontPage(defines);
    EXPECT_EQ(root->tableView()->titleOfSection(1), "Kategorier");
    EXPECT_EQ(root->title(), "Blogg");
}

TEST_F(ArticleRootViewControllerTest, RowsHaveTheirHeightsTemplatesAndIcons) {
    server.writeDocument("static.vela.test", iconPath, pictureBytes());
    publish(frontPage("Siste", {{"Med mal", "1", "blogg"}, {"Uten mal", "2", ""}, {"Liste", "3", "blog-list"}},
                      {{"Politikk", "http://static.vela.test" + iconPath},
                       {"Kultur", ""},
                       {"Pakke", "http://static.vela.test/ikoner/placeholder.png"}}));
    auto root = showFrontPage();
    auto table = root->tableView();
    // Headline rows are 74 points high and category rows are 45.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 74);
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).height(), 45);
    EXPECT_EQ(table->separatorColor(), Color(187 / 255.0, 187 / 255.0, 187 / 255.0));

    std::vector<std::string> templates;
    for (int row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<ArticleTableViewCell>(table->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        templates.push_back(cell->cellTemplate());
    }
    // An empty template is shown as "default", and other template names are kept exactly as
    // written.
    EXPECT_EQ(templates, (std::vector<std::string>{"blogg", "default", "blog-list"}));

    auto firstCategory = table->cellForRowAtIndexPath({1, 0});
    ASSERT_TRUE(firstCategory);
    // The category icon is the content view's subview with tag 3, placed 10 points in and 25
    // points square.
    auto shownIcon = std::dynamic_pointer_cast<ImageView>(firstCategory->contentView()->viewWithTag(3));
    ASSERT_TRUE(shownIcon && shownIcon->image());
    EXPECT_EQ(shownIcon->frame(), Rect(10, 10, 25, 25));
    EXPECT_EQ(shownIcon->image()->pixelWidth(), 4) << "fetched from the static host";
    auto icon = [&](const std::string& address) {
        auto found = root->frontPage().categoryIcons().find(address);
        return found == root->frontPage().categoryIcons().end() ? nullptr : found->second;
    };
    // The map is keyed by icon address. An empty address maps to the bundled "dummy_icon.png", and
    // the placeholder address maps to the bundled picture without a request.
    ASSERT_TRUE(icon(""));
    EXPECT_EQ(icon("")->name(), "dummy_icon.png");
    ASSERT_TRUE(icon("http://static.vela.test/ikoner/placeholder.png"));
    EXPECT_EQ(icon("http://static.vela.test/ikoner/placeholder.png")->name(), "placeholder.png")
        << "a picture of the package is not fetched";
    EXPECT_EQ(getsOf("static.vela.test", iconPath), 1);
    EXPECT_EQ(getsOf("static.vela.test", "/ikoner/placeholder.png"), 0);
    // A fetched icon is stored under Documents/Blog with its last path component as the name.
    EXPECT_TRUE(FileManager::fileExists(home.documentsDirectory() + "/Blog/politikk.png"));

    // The stored icon serves the next start.
    auto again = showFrontPageAgain();
    // The second controller finds the Politikk icon stored, so the static host still counts only
    // one GET.
    EXPECT_TRUE(again->frontPage().categoryIcons().count("http://static.vela.test" + iconPath));
    EXPECT_EQ(getsOf("static.vela.test", iconPath), 1);
}

TEST_F(ArticleRootViewControllerTest, TheFirstLoadStoresTheDocumentAndTheNextStartUsesIt) {
    publish(frontPage("Siste", twoHeadlines, twoCategories));
    auto root = showFrontPage();
    EXPECT_EQ(frontPageGets(), 1);
    EXPECT_FALSE(root->frontPage().isFromCache());
    // The first load stores the categories under "Blog", the headlines under "Blog_headlines", and
    // the header as a one-element array.
    EXPECT_EQ(stored("Blog").count(), 2u);
    EXPECT_EQ(stored("Blog_headlines").count(), 2u);
    EXPECT_EQ(stored("Blog_headlines_header"), Value::array({"Siste"}));
    EXPECT_FALSE(Application::sharedApplication()->isNetworkActivityIndicatorVisible());

    struct Start {
        double advance;
        double lastModified;
        bool fetches;
        int heads;
    };
    // The HEAD column is a running total. The 300-second start sends nothing, the start one second
    // later sends a HEAD and keeps the cached copy, and the last one sends a second HEAD followed
    // by a GET because the server date is newer.
    const Start starts[] = {
        {300, noon - 3600, false, 0},  // as old as "rootObjectMaxAge": still fresh
        {1, noon - 3600, false, 1},    // older, unchanged on the server
        {1, noon + 100, true, 2},      // changed on the server
    };
    int gets = 1;
    for (const Start& start : starts) {
        SCOPED_TRACE(start.advance);
        Clock::advance(start.advance);
        server->setLastModified(newsroom::Route{blogHost, frontPagePath}, Date(start.lastModified));
        auto again = showFrontPageAgain();
        gets += start.fetches ? 1 : 0;
        // gets grows only on starts that fetch, so it reads 1, 1, 2 after each start.
        EXPECT_EQ(frontPageGets(), gets);
        EXPECT_EQ(requestsOf("HEAD", blogHost, frontPagePath), start.heads);
        EXPECT_EQ(again->frontPage().isFromCache(), !start.fetches);
        EXPECT_EQ(again->frontPage().itemHeader(), "Siste");
        EXPECT_EQ(sectionLines().size(), 6u);
    }
}

TEST_F(ArticleRootViewControllerTest, AStoredFrontPageThatCannotBeReadIsFetchedAgain) {
    {
        auto cache = Cache::withString(frontPageURL);
        // A plain string stored where a list of categories belongs cannot be used, so the
        // controller fetches the document again.
        ASSERT_TRUE(cache->addToCacheWithArray(Value("not a list of categories"), "Blog"));
    }
    publish(frontPage("Siste", twoHeadlines, twoCategories));
    auto root = showFrontPage();
    EXPECT_EQ(frontPageGets(), 1);
    EXPECT_FALSE(root->frontPage().isFromCache());
    EXPECT_EQ(stored("Blog").count(), 2u) << "replaced";
    EXPECT_EQ(sectionLines().size(), 6u);
}

TEST_F(ArticleRootViewControllerTest, AFirstLoadWithoutHeadlinesStoresNeitherThemNorAHeader) {
    publish(frontPage(std::nullopt, {}, twoCategories));
    showFrontPage();
    EXPECT_EQ(stored("Blog").count(), 2u);
    // When there are no headlines, neither key is written.
    EXPECT_FALSE(stored("Blog_headlines"));
    EXPECT_FALSE(stored("Blog_headlines_header"));
}

TEST_F(ArticleRootViewControllerTest, AReloadWithoutHeadlinesOrHeaderDeletesTheStoredOnes) {
    publish(frontPage("Siste", twoHeadlines, twoCategories));
    showFrontPage();
    ASSERT_TRUE(stored("Blog_headlines"));

    // The next start finds the server's copy changed: without headlines and header now.
    Clock::advance(600);
    // The server's date is set after the stored copy's and the clock has moved 600 seconds, so
    // this start fetches the document again.
    publish(frontPage(std::nullopt, {}, {{"Sport", ""}}), noon + 300);
    auto again = showFrontPageAgain();
    EXPECT_FALSE(again->frontPage().isFromCache()) << "fetched again, replacing what was stored";
    // Each stored category keeps its feed URL, name, icon address and template, plus a file name
    // that is empty when the icon address is empty.
    EXPECT_EQ(stored("Blog"), Value::array({Value{{"cat_url", "http://blogg.vela.test/morvik/kategori/Sport.rss"},
                                                  {"cat_name", "Sport"},
                                                  {"cat_image", ""},
                                                  {"cat_template", "blogg-list"},
                                                  {"filename", ""}}}));
    EXPECT_FALSE(stored("Blog_headlines"));
    EXPECT_FALSE(stored("Blog_headlines_header"));
    EXPECT_EQ(sectionLines(), (std::vector<std::string>{"section", "row \"Sport\" >"}));

    // Headlines that come back are stored again.
    publish(frontPage("Nytt", twoHeadlines, twoCategories), noon + 300);
    // updateList() fetches again without a new start, and returning headlines bring both keys
    // back.
    again->updateList();
    settle();
    EXPECT_EQ(stored("Blog_headlines").count(), 2u);
    EXPECT_EQ(stored("Blog_headlines_header"), Value::array({"Nytt"}));
}

TEST_F(ArticleRootViewControllerTest, RefreshFetchesOnceAtATime) {
    publish(frontPage("Siste", twoHeadlines, twoCategories));
    auto root = showFrontPage();
    auto refresh = root->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->systemItem(), BarButtonItem::SystemItem::Refresh);

    publish(frontPage("Siste", {twoHeadlines[0]}, twoCategories));
    refresh->tap();
    // While a fetch is running, the front page is locked and shows its reloading view.
    EXPECT_TRUE(root->frontPage().updateLocked());
    EXPECT_TRUE(root->frontPage().waitingDisplays().isReloadingShown());
    // A second tap during the locked fetch adds no request, so two GETs are expected in total.
    refresh->tap();
    root->refreshTableViewDataSource();
    settle();
    EXPECT_EQ(frontPageGets(), 2);
    EXPECT_FALSE(root->frontPage().updateLocked());
    EXPECT_FALSE(root->frontPage().waitingDisplays().isReloadingShown());
    EXPECT_EQ(root->frontPage().headlines().count(), 1u);
    // The one-headline document replaces the two stored headlines.
    EXPECT_EQ(stored("Blog_headlines").count(), 1u) << "the stored headlines are replaced";
    EXPECT_THAT(root->timeLabel()->text(), HasSubstr("Last Refreshed"));
}

// A reload hands the rows the cells of the rows before; each row must still
// be drawn in the layout of its own template.
TEST_F(ArticleRootViewControllerTest, ReloadsKeepEachHeadlineInItsTemplatesLayout) {
    publish(frontPage("Siste",
                      {{"Med bilde", "1", "blogg"},
                       {"Uten bilde", "2", "blog-list"},
                       {"Bred", "3", ""},
                       {"Med bilde igjen", "4", "blogg-list"}},
                      twoCategories));
    auto root = showFrontPage();
    const std::vector<ArticleTableViewCell::Layout> expected = {
        ArticleTableViewCell::Layout::Blog, ArticleTableViewCell::Layout::BlogList, ArticleTableViewCell::Layout::Wide,
        ArticleTableViewCell::Layout::Blog};
    // Pass 0 checks the first layout, and passes 1 and 2 each reload the table by pulling it down
    // 80 points.
    for (int reload = 0; reload < 3; ++reload) {
        SCOPED_TRACE(reload);
        if (reload > 0) {
            Interaction::dragDown(root->tableView(), 80);
            settle();
        }
        for (int row = 0; row < 4; ++row) {
            auto cell = std::dynamic_pointer_cast<ArticleTableViewCell>(
                root->tableView()->cellForRowAtIndexPath({0, row}));
            ASSERT_TRUE(cell) << row;
            EXPECT_EQ(cell->layout(), expected[row]) << row;
            // Only the BlogList layout has no image view. For example "blog-list" gives BlogList,
            // an empty template gives Wide, and "blogg-list" gives Blog.
            EXPECT_EQ(cell->imgView() != nullptr, expected[row] != ArticleTableViewCell::Layout::BlogList) << row;
        }
    }
}

TEST_F(ArticleRootViewControllerTest, PullingReloadsAndPutsTheHeaderBack) {
    publish(frontPage("Siste", twoHeadlines, twoCategories));
    auto root = showFrontPage();
    Interaction::dragDown(root->tableView(), 80);
    settle();
    // Pulling down fetches the document once more, and afterwards the reloading state ends and the
    // top inset is reset to 0.
    EXPECT_EQ(frontPageGets(), 2);
    EXPECT_FALSE(root->isReloading());
    EXPECT_EQ(root->tableView()->contentInset().top, 0);
}

TEST_F(ArticleRootViewControllerTest, ComingBackToTheForegroundReloadsWhenShown) {
    publish(frontPage("Siste", twoHeadlines, twoCategories));
    auto root = showFrontPage();
    auto application = Application::sharedApplication();
    application->enterBackground();
    application->enterForeground();
    settle();
    // A front page that is on top reloads as soon as the application returns to the foreground.
    EXPECT_EQ(frontPageGets(), 2) << "shown: at once";

    auto list = ArticleListViewController::create("http://blogg.vela.test/x.rss", "X", blogDefines(), "");
    navigation->pushViewController(list, false);
    settle();
    application->enterBackground();
    application->enterForeground();
    settle();
    EXPECT_EQ(frontPageGets(), 2) << "covered: later";
    // While covered, the front page is only marked dirty, and it reloads and clears that mark when
    // it is shown again.
    EXPECT_TRUE(root->isDirty());
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(frontPageGets(), 3);
    EXPECT_FALSE(root->isDirty());
}

TEST_F(ArticleRootViewControllerTest, EachAppearanceCountsAPageViewUnderTheModuleTitle) {
    GANTracker::sharedTracker()->startTrackerWithAccountID("UA-TEST-1", 0, {});
    publish(frontPage("Siste", twoHeadlines, twoCategories));
    showFrontPage();
    // Every appearance, including the one after a pop, logs "/splash/Blog" as a page view.
    EXPECT_EQ(storedPageviews(), (std::vector<std::string>{"/splash/Blog"}));

    navigation->pushViewController(std::make_shared<ViewController>(), false);
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(storedPageviews(), (std::vector<std::string>{"/splash/Blog", "/splash/Blog"}));
}

}  // namespace
