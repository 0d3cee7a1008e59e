/*
 * Drives ArticleListViewController against a fixture server that serves one blog's RSS feed and
 * its pictures, on the test base's main thread with a frozen clock. SetUp replaces article pages
 * with RecordedArticlePage, so a tap opens a page that only records its arguments. The helpers
 * read and write the feed's Cache directly, so tests check what the list stored under its own name
 * and seed older or foreign documents. Each test moves the clock and sets server faults (down,
 * held, error page, cut off) to reach cache freshness, refresh locking, alerts, cleanup and
 * release of a list whose load is still waiting.
 */
#include "Classes/blog/ArticleListViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../frontpage/ArticleTestSupport.h"
#include "RecordedArticlePage.h"
#include "Classes/frontpage/ArticleTableViewCell.h"
#include "Classes/feeds/Article.h"
#include "Classes/feeds/RssObject.h"
#include "Classes/frontpage/ShownDocuments.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/TableView.h"
#include "screens/TableWithRefreshView.h"

using namespace platform;
using namespace article_test;
using ::testing::HasSubstr;

namespace {

const std::string blogHost = "blogg.vela.test";
const std::string feedPath = "/morvik/kategori/politikk.rss";
const std::string feedURL = "http://" + blogHost + feedPath;
const std::string listTitle = "Politikk";
// The list stores its stories under "articles_" plus its title, the name these tests read back.
const std::string listObjectName = "articles_Politikk";

// Each story's picture lives on the static host under its guid, so a test can count the fetches
// for every story.
std::string pictureAddress(const std::string& guid) { return "http://static.vela.test/bilder/" + guid + ".png"; }

// Sixteen bytes of value 200 for the 2×2 pixels, encoded as PNG and served as each thumbnail.
std::string listPictureBytes() {
    Image image(2, 2, std::vector<std::uint8_t>(16, 200));
    Data bytes = image.PNGRepresentation();
    return std::string(bytes.begin(), bytes.end());
}

class ArticleListViewControllerTest : public ArticleScreenTest {
protected:
    void SetUp() override {
        ArticleScreenTest::SetUp();
        // Taps on a row open a RecordedArticlePage instead of a real page. TearDown sets an empty
        // maker to restore the default.
        ArticlePageOpening::setPageMakerForTesting(
            [](const ArticlePageArguments& arguments) { return std::make_shared<RecordedArticlePage>(arguments); });
    }
    void TearDown() override {
        ArticlePageOpening::setPageMakerForTesting({});
        ArticleScreenTest::TearDown();
    }
    // By default the server's copy dates from an hour before noon, which the freshness test
    // compares against the time the list was stored.
    void publishFeed(const std::vector<FeedStory>& stories, double lastModified = noon - 3600) {
        server.writeDocument(blogHost, feedPath, rssFeed(stories));
        server->setLastModified(newsroom::Route{blogHost, feedPath}, Date(lastModified));
    }

    // "blogg" unless given; nullopt leaves the choice to the module's listTemplate.
    std::shared_ptr<ArticleListViewController> showList(std::optional<std::string> listTemplate = "blogg") {
        auto list = ArticleListViewController::create(feedURL, listTitle, blogDefines(), std::move(listTemplate));
        show(list);
        return list;
    }

    // The stories the cache holds for the list.
    static Value storedList() { return storedDocument(listObjectName); }
    static Value storedDocument(const std::string& name) {
        auto cache = Cache::withString(feedURL);
        // A missing cache or name gives an empty Value, so tests can check for absence with
        // empty().
        return cache && cache->hasDataWithString(name) ? cache->getValue("object", name) : Value();
    }
    static void forgetStoredList() {
        auto cache = Cache::withString(feedURL);
        ASSERT_TRUE(cache);
        cache->deleteObject(listObjectName);
    }
    static void storeDocument(const Value& document, const std::string& name) {
        auto cache = Cache::withString(feedURL);
        ASSERT_TRUE(cache && cache->addToCacheWithArray(document, name));
    }
    // A title and a link are all a story needs here to be stored and shown.
    static Value storiesTitled(const std::vector<std::string>& titles) {
        Value stories = Value::array();
        for (const std::string& title : titles) {
            stories.append(Value{{"title", title}, {"link", "http://blogg.vela.test/morvik/" + title + ".html"}});
        }
        return stories;
    }

    // One overload reads stored Values and the other reads the list's items, so the two can be
    // compared directly.
    static std::vector<std::string> titles(const Value& stories) {
        std::vector<std::string> found;
        for (const Value& story : stories.arrayRef()) {
            found.push_back(story["title"].string());
        }
        return found;
    }

    static std::vector<std::string> titles(const ArticleItems::Articles& articles) {
        std::vector<std::string> found;
        for (const auto& article : articles) {
            found.push_back(article->title);
        }
        return found;
    }

    int feedGets() { return getsOf(blogHost, feedPath); }
    // HEAD requests show the list asking whether the server's copy changed, without reading the
    // feed.
    int feedHeads() { return requestsOf("HEAD", blogHost, feedPath); }

    // The last field is the story's age in minutes at noon: 3 shows as "3 minutes ago" and 95 as
    // "1 hour ago".
    const std::vector<FeedStory> twoStories = {{"Bystyret sa ja", "77100", "", 3},
                                               {"Ny skole i Morvik", "77101", "", 95}};
};

TEST_F(ArticleListViewControllerTest, TheFirstAppearanceLoadsTheFeedAndStoresIt) {
    publishFeed(twoStories);
    auto list = showList();
    EXPECT_EQ(feedGets(), 1);
    EXPECT_FALSE(list->isFromCache());
    EXPECT_EQ(titles(list->articleItems()), (std::vector<std::string>{"Bystyret sa ja", "Ny skole i Morvik"}));
    EXPECT_EQ(titles(storedList()), titles(list->articleItems()));
    EXPECT_FALSE(list->waitingDisplays().isLoadingShown());
    EXPECT_FALSE(Application::sharedApplication()->isNetworkActivityIndicatorVisible());
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"Politikk\"\n"
              "  left image:velamorvik_navlogo.png\n"
              "  right \"Refresh\"\n"
              "table plain\n"
              "  section\n"
              "    row \"Bystyret sa ja\" \"3 minutes ago\" >\n"
              "    row \"Ny skole i Morvik\" \"1 hour ago\" >\n");

    // Shown again, it keeps what it has.
    auto other = ArticleListViewController::create("http://" + blogHost + "/annet.rss", "Annet", blogDefines(), "");
    // Going to another list and back must not read the feed again: the count stays at 1.
    navigation->pushViewController(other, false);
    settle();
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(feedGets(), 1);
}

TEST_F(ArticleListViewControllerTest, ShowingTheListReportsItsPageView) {
    publishFeed(twoStories);
    LogCapture log;
    showList();
    // The tracker is not started in tests, so it refuses the page view: the refusal is logged.
    int refusals = 0;
    for (const std::string& line : log.lines()) {
        // rfind at position 0 tests for the prefix, so only lines that begin with "Feil: " count.
        refusals += line.rfind("Feil: ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(refusals, 1);
}

TEST_F(ArticleListViewControllerTest, TheStoredListServesWhileFreshOrUnchanged) {
    publishFeed(twoStories);
    showList();
    ASSERT_EQ(feedGets(), 1);

    struct Step {
        double advance;
        double lastModified;  // of the feed on the server
        bool readsFeed;
        int heads;  // HEAD requests so far
    };
    // Stored at noon; at most 300 seconds is fresh; the server's copy is from 11:00 unless changed.
    const Step steps[] = {
        {300, noon - 3600, false, 0},  // exactly the maximum age: fresh, no question asked
        {1, noon - 3600, false, 1},    // older, but the server's copy has not changed
        {60, noon + 200, true, 2},     // the server's copy changed after it was stored
    };
    // Counts the GET of the first appearance above.
    int gets = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.advance);
        // The advances add up from the time the list was stored at noon: 300 seconds is still
        // fresh, 301 asks with one HEAD and finds the 11:00 copy unchanged, and 361 finds a copy
        // changed at noon plus 200 and reads it again.
        Clock::advance(step.advance);
        server->setLastModified(newsroom::Route{blogHost, feedPath}, Date(step.lastModified));
        auto list = ArticleListViewController::create(feedURL, listTitle, blogDefines(), "blogg");
        navigation->pushViewController(list, false);
        settle();
        gets += step.readsFeed ? 1 : 0;
        EXPECT_EQ(feedGets(), gets);
        EXPECT_EQ(feedHeads(), step.heads);
        EXPECT_EQ(list->isFromCache(), !step.readsFeed);
        EXPECT_EQ(list->articleItems().size(), 2u);
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ArticleListViewControllerTest, RefreshReadsTheFeedAgainOnceAtATime) {
    publishFeed(twoStories);
    auto list = showList();
    publishFeed({{"Tre", "77102"}, {"Fire", "77103"}, {"Fem", "77104"}});

    auto refresh = list->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->systemItem(), BarButtonItem::SystemItem::Refresh);
    refresh->tap();
    // Locked at the tap, before the run loop turns, so the second tap below falls inside the first
    // reload.
    EXPECT_TRUE(list->updateLocked());
    EXPECT_TRUE(list->waitingDisplays().isReloadingShown());
    refresh->tap();
    settle();

    EXPECT_EQ(feedGets(), 2) << "the second press came while the first reload ran";
    EXPECT_FALSE(list->updateLocked());
    EXPECT_FALSE(list->waitingDisplays().isReloadingShown());
    EXPECT_EQ(titles(list->articleItems()), (std::vector<std::string>{"Tre", "Fire", "Fem"}));
    EXPECT_EQ(titles(storedList()), titles(list->articleItems())) << "the stored list is replaced";

    // Once the reload ends, a tap reads the feed again.
    refresh->tap();
    settle();
    EXPECT_EQ(feedGets(), 3) << "unlocked again";
}

TEST_F(ArticleListViewControllerTest, AnEmptyFeedLeavesTheStoredListAlone) {
    publishFeed(twoStories);
    auto list = showList();
    publishFeed({});
    list->navigationItem()->rightBarButtonItem()->tap();
    settle();
    // The empty feed empties the shown list, while the stored stories stay for later.
    EXPECT_EQ(list->articleItems().size(), 0u);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(titles(storedList()), (std::vector<std::string>{"Bystyret sa ja", "Ny skole i Morvik"}));
    EXPECT_TRUE(alerts().empty()) << "an empty feed is no error";
}

// One alert for the reader to see off: a failure while it is still up adds
// no second copy; once answered, the next failure shows it again.
TEST_F(ArticleListViewControllerTest, AFeedThatCannotBeReadShowsTheFeedAlertOnceAndUnlocks) {
    publishFeed(twoStories);
    auto list = showList();
    server->setFault(newsroom::Route{blogHost, feedPath}, newsroom::Fault::down());
    // Two refreshes under the same standing alert: each asks the server, 1 + 2 = 3 GETs, yet only
    // one alert shows.
    for (int refresh = 1; refresh <= 2; ++refresh) {
        SCOPED_TRACE(refresh);
        list->navigationItem()->rightBarButtonItem()->tap();
        settle();
        auto shown = alerts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->title(), "Error loading content");
        EXPECT_EQ(shown[0]->message(), "The server is not responding, Please try again later");
        EXPECT_FALSE(list->updateLocked());
        EXPECT_FALSE(list->waitingDisplays().isReloadingShown());
    }
    EXPECT_EQ(feedGets(), 3) << "each refresh asked the server";
    EXPECT_EQ(titles(storedList()), (std::vector<std::string>{"Bystyret sa ja", "Ny skole i Morvik"}))
        << "nothing stored is lost";

    // Answering the alert clears it, so the next failure may present it again.
    ASSERT_TRUE(Interaction::pressAlertButton("OK"));
    EXPECT_TRUE(alerts().empty());
    list->navigationItem()->rightBarButtonItem()->tap();
    settle();
    EXPECT_EQ(alerts().size(), 1u) << "a failure after the answer is shown";
}

TEST_F(ArticleListViewControllerTest, AFeedThatBreaksOffNeverReplacesTheStoredList) {
    publishFeed(twoStories);
    auto list = showList();
    const std::string whole = rssFeed({{"Tre", "77102"}, {"Fire", "77103"}, {"Fem", "77104"}});
    const std::string secondItem = "<item><title>Fire";
    struct Case {
        const char* name;
        std::string feed;
    };
    // Both cases break the feed inside the second item, after the first one is complete: one cuts
    // the text three characters into that title, the other puts an undefined entity there.
    const Case cases[] = {
        {"broken off in the second item", whole.substr(0, whole.find(secondItem) + secondItem.size() + 3)},
        {"an undefined entity in the second item",
         std::string(whole).replace(whole.find(secondItem), secondItem.size(), "<item><title>Fire &bogus;")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so every case counts only its own alert.
        PresentedAlerts::clear();
        server.writeDocument(blogHost, feedPath, c.feed);
        list->navigationItem()->rightBarButtonItem()->tap();
        settle();
        EXPECT_EQ(alerts().size(), 1u);
        EXPECT_FALSE(list->updateLocked());
        // The stories read before the break are shown, but never stored.
        EXPECT_EQ(titles(list->articleItems()), std::vector<std::string>{"Tre"}) << "what was read is shown";
        EXPECT_EQ(titles(storedList()), (std::vector<std::string>{"Bystyret sa ja", "Ny skole i Morvik"}))
            << "the stored list is kept";
    }
}

TEST_F(ArticleListViewControllerTest, OfflineTheStoredListIsShownHoweverOld) {
    publishFeed(twoStories);
    showList();
    // Popped so that each case pushes a fresh list, which must decide from the store.
    navigation->popViewControllerAnimated(false);
    settle();
    struct Case {
        const char* name;
        newsroom::Fault fault;
    };
    const Case cases[] = {{"no answer", newsroom::Fault::down()}, {"an error page", newsroom::Fault::serverError()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresentedAlerts::clear();
        server->setFault(newsroom::Route{blogHost, feedPath}, c.fault);
        // The days add up over the cases; past the maximum age the failed read still falls back to
        // the store.
        Clock::advance(24 * 3600);  // far past "nodeObjectMaxAge"
        auto list = ArticleListViewController::create(feedURL, listTitle, blogDefines(), "blogg");
        navigation->pushViewController(list, false);
        settle();
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(alerts()[0]->title(), "Error loading content");
        EXPECT_TRUE(list->isFromCache());
        EXPECT_EQ(titles(list->articleItems()), (std::vector<std::string>{"Bystyret sa ja", "Ny skole i Morvik"}));
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
        EXPECT_FALSE(list->waitingDisplays().isLoadingShown());
        EXPECT_FALSE(list->updateLocked());
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ArticleListViewControllerTest, TheCellTemplateComesFromTheListOrTheModule) {
    publishFeed(twoStories);
    struct Case {
        std::optional<std::string> given;
        std::string used;
        ArticleTableViewCell::Layout layout;
    };
    const Case cases[] = {
        {std::nullopt, "blogg-list", ArticleTableViewCell::Layout::Blog},  // the module's "listTemplate"
        {"", "", ArticleTableViewCell::Layout::Wide},                      // empty is a template of its own
        {"blog", "blog", ArticleTableViewCell::Layout::Wide},              // the search lists'
        {"blog-list", "blog-list", ArticleTableViewCell::Layout::BlogList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        // show() builds a new navigation and window for every case.
        auto list = showList(c.given);
        EXPECT_EQ(list->cellTemplate(), c.used);
        auto cell = std::dynamic_pointer_cast<ArticleTableViewCell>(
            list->tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->cellTemplate(), c.used);
        // The given template decides the layout, and an empty one gets Wide, as "blog" does.
        EXPECT_EQ(cell->layout(), c.layout);
        EXPECT_EQ(cell->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator);
    }
}

TEST_F(ArticleListViewControllerTest, ThumbnailsComeForTheRowsShownAndStayForTheNextLoad) {
    std::vector<FeedStory> stories;
    // Twelve stories aged 10 to 21 minutes, each with a picture on the server; the second loses
    // its picture below.
    for (int index = 0; index < 12; ++index) {
        std::string guid = std::to_string(77100 + index);
        stories.push_back({"Sak " + guid, guid, pictureAddress(guid), 10.0 + index});
        server.writeDocument("static.vela.test", "/bilder/" + guid + ".png", listPictureBytes());
    }
    stories[1].picture.clear();
    publishFeed(stories);
    auto list = showList("default");

    auto visible = list->tableView()->indexPathsForVisibleRows();
    // The table shows some rows but not all twelve, so only part of the pictures should be asked
    // for.
    ASSERT_GE(visible.size(), 4u);
    ASSERT_LT(visible.size(), 12u);
    int fetched = 0;
    for (int index = 0; index < 12; ++index) {
        fetched += getsOf("static.vela.test", "/bilder/" + std::to_string(77100 + index) + ".png");
    }
    // Row 1 is among the visible rows and has no picture, hence one fewer fetch than visible rows.
    EXPECT_EQ(fetched, static_cast<int>(visible.size()) - 1) << "one per visible row with a picture";
    EXPECT_EQ(list->imageDownloadsInProgress().count(), visible.size() - 1);

    auto first = std::dynamic_pointer_cast<ArticleTableViewCell>(
        list->tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(first && first->imgView()->image());
    EXPECT_FALSE(first->imageLoadingView()->isAnimating());
    auto withoutPicture = std::dynamic_pointer_cast<ArticleTableViewCell>(
        list->tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRow(1, 0)));
    ASSERT_TRUE(withoutPicture && withoutPicture->imgView()->image());
    EXPECT_EQ(withoutPicture->imgView()->image()->name(), "placeholder.png");
    // A fetched picture is saved under the list's stored name and the story's guid.
    EXPECT_TRUE(FileManager::fileExists(home.documentsDirectory() + "/articles_Politikk/77100.png"));

    // A second list of the same feed finds the stored list and its pictures.
    auto again = ArticleListViewController::create(feedURL, listTitle, blogDefines(), "default");
    navigation->pushViewController(again, false);
    settle();
    EXPECT_TRUE(again->isFromCache());
    ASSERT_FALSE(again->articleItems().empty());
    EXPECT_TRUE(again->articleItems()[0]->image);
    EXPECT_EQ(again->imageDownloadsInProgress().count(), 0u) << "every shown picture was on disk";
}

TEST_F(ArticleListViewControllerTest, ATapOpensTheArticlePageWithTheRewrittenLink) {
    publishFeed(twoStories);
    auto list = showList();
    ASSERT_TRUE(Interaction::tapRow(list->tableView(), IndexPath::indexPathForRow(1, 0)));
    settle();
    auto page = std::dynamic_pointer_cast<RecordedArticlePage>(navigation->topViewController());
    ASSERT_TRUE(page);
    // The page gets a rewritten address, not the feed's link, and the list's title for its own.
    EXPECT_EQ(page->url(), "http://m.vela.test/blogg/morvik/post-77101.html?wf=iphoneApp");
    EXPECT_EQ(page->title(), listTitle);
    ASSERT_TRUE(list->navigationItem()->backBarButtonItem());
    EXPECT_EQ(list->navigationItem()->backBarButtonItem()->title(), listTitle);
    // The row is deselected once the page opens.
    EXPECT_FALSE(list->tableView()->indexPathForSelectedRow()) << "deselected";
}

TEST_F(ArticleListViewControllerTest, EachAppearanceCountsAPageViewUnderTheModuleAndTheListTitle) {
    // With the tracker started, page views are stored instead of being refused and logged.
    GANTracker::sharedTracker()->startTrackerWithAccountID("UA-TEST-1", 0, {});
    publishFeed(twoStories);
    auto list = showList();
    EXPECT_EQ(storedPageviews(), (std::vector<std::string>{"/splash/Blog/Politikk"}));

    // Another screen pushed and popped makes the list appear again, which counts a second view.
    navigation->pushViewController(std::make_shared<ViewController>(), false);
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(storedPageviews(), (std::vector<std::string>{"/splash/Blog/Politikk", "/splash/Blog/Politikk"}));

    auto spaced = ArticleListViewController::create(feedURL, "Kultur og fritid", blogDefines(), "blogg");
    navigation->pushViewController(spaced, false);
    settle();
    // The title goes into the path percent-escaped: "Kultur og fritid" becomes
    // "Kultur%20og%20fritid".
    EXPECT_EQ(storedPageviews().back(), "/splash/Blog/Kultur%20og%20fritid") << "the path is escaped";
}

TEST_F(ArticleListViewControllerTest, AListGoneBeforeItsLoadEndsIsForgotten) {
    publishFeed(twoStories);
    server->setFault(newsroom::Route{blogHost, feedPath}, newsroom::Fault::held());
    auto list = ArticleListViewController::create(feedURL, listTitle, blogDefines(), "blogg");
    // Built by hand instead of with show(), whose settle would wait for the run loop to come to
    // rest while the feed's answer is held.
    navigation = std::make_shared<NavigationController>(list);
    window = std::make_shared<Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    Interaction::settle();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return feedGets() == 1; }, 30)) << "the load asked for the feed";
    ASSERT_TRUE(list->waitingDisplays().isLoadingShown());

    std::weak_ptr<ArticleListViewController> watched = list;
    // Every owner the test holds is dropped, so the weak pointer shows whether the waiting load
    // still holds the list.
    navigation.reset();
    window.reset();
    list.reset();
    EXPECT_TRUE(watched.expired()) << "the waiting load does not keep the list";
    EXPECT_GT(RunLoop::main().outstandingActivities(), 0) << "the load still waits for the feed";

    // Letting the answer go ends the load with no list left: nothing is shown, yet what it read is
    // stored.
    server->clearFaults();
    settle();
    EXPECT_EQ(RunLoop::main().outstandingActivities(), 0) << "the main loop ended the list's queue";
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(titles(storedList()), (std::vector<std::string>{"Bystyret sa ja", "Ny skole i Morvik"}))
        << "what the load read is stored for the next list";
    EXPECT_EQ(feedGets(), 1);
}

// Two weeks offline must not cost the reader what was stored: the clean-up
// of old documents follows only a feed read whole, and spares the documents
// the screens alive show.
TEST_F(ArticleListViewControllerTest, OldDocumentsGoOnlyAfterAFeedReadWholeAndNeverThoseShown) {
    const std::int64_t twoWeeksAndADay = 15 * 24 * 3600;  // past cache.plist's "maxAgeObjects"
    struct Case {
        const char* name;
        std::optional<newsroom::Fault> fault;
        bool othersCleanedOut;
    };
    // Only a feed read whole clears out old documents; each failing read leaves them.
    const Case cases[] = {
        {"no answer", newsroom::Fault::down(), false},
        {"an error page", newsroom::Fault::serverError(), false},
        {"a feed broken off", newsroom::Fault::cutOff(), false},
        {"the feed read whole", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresentedAlerts::clear();
        server->clearFaults();
        publishFeed(twoStories);
        showList();
        navigation->popViewControllerAnimated(false);
        settle();
        // Seeds an old document no screen shows and one that the Hold below marks as shown while
        // it stays in scope.
        storeDocument(storiesTitled({"Gammel sak"}), "articles_Kultur");
        storeDocument(storiesTitled({"Forside"}), "Blog_headlines");
        ShownDocuments::Hold frontPage({"Blog_headlines"});

        // Added again in every case, so the seeded documents are always past the maximum age when
        // the list reads.
        Clock::advance(twoWeeksAndADay);
        if (c.fault) {
            server->setFault(newsroom::Route{blogHost, feedPath}, *c.fault);
        } else {
            // Modified now, so the list has to read the new copy instead of serving the stored
            // one.
            publishFeed({{"Ny sak", "77200"}}, Clock::now().timeIntervalSince1970());
        }
        auto list = ArticleListViewController::create(feedURL, listTitle, blogDefines(), "blogg");
        navigation->pushViewController(list, false);
        settle();

        // A failure shows the two stored stories; the whole read shows the single new one.
        EXPECT_EQ(list->articleItems().size(), c.fault ? 2u : 1u);
        EXPECT_FALSE(storedList().empty()) << "the list's own document stays";
        EXPECT_FALSE(storedDocument("Blog_headlines").empty()) << "a document a screen shows stays";
        EXPECT_EQ(storedDocument("articles_Kultur").empty(), c.othersCleanedOut);
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

// A list once stored under its bare title is read from there once and kept
// under its own name from then on; a front page's document of the same
// name is neither read as the list nor replaced by it.
TEST_F(ArticleListViewControllerTest, AListHasANameNoFrontPageTakes) {
    // With the server down, only a stored document can fill the list.
    server->setFault(newsroom::Route{blogHost, feedPath}, newsroom::Fault::down());
    // Stored under the bare title, where an older list would have kept it.
    storeDocument(storiesTitled({"Lagret før", "Også lagret"}), listTitle);
    auto list = showList();
    EXPECT_EQ(titles(list->articleItems()), (std::vector<std::string>{"Lagret før", "Også lagret"}));
    EXPECT_EQ(titles(storedList()), titles(list->articleItems())) << "kept under the list's own name";
    EXPECT_TRUE(storedDocument(listTitle).empty()) << "the bare title is free again";

    Value frontPage = Value::array();
    frontPage.append(Value{{"cat_name", "Politikk"}, {"cat_url", feedURL}});
    storeDocument(frontPage, "Blog");
    server->clearFaults();
    publishFeed(twoStories);
    // Titled "Blog", the list's bare title equals the front page's document name.
    auto titledLikeTheFrontPage = ArticleListViewController::create(feedURL, "Blog", blogDefines(), "blogg");
    navigation->pushViewController(titledLikeTheFrontPage, false);
    settle();
    // A refresh makes the list store what it read, under "articles_Blog" and not over the front
    // page.
    titledLikeTheFrontPage->navigationItem()->rightBarButtonItem()->tap();
    settle();
    EXPECT_EQ(titles(titledLikeTheFrontPage->articleItems()),
              (std::vector<std::string>{"Bystyret sa ja", "Ny skole i Morvik"}));
    EXPECT_EQ(storedDocument("Blog"), frontPage) << "the front page's document is untouched";
    EXPECT_EQ(titles(storedDocument("articles_Blog")), titles(titledLikeTheFrontPage->articleItems()));
}

// An old stored list shows at once under a refreshing header while its feed
// is read; the new list replaces it, a failure keeps it and says so once.
TEST_F(ArticleListViewControllerTest, AnOldStoredListShowsAtOnceWhileTheFeedIsRead) {
    struct Case {
        const char* name;
        std::optional<newsroom::Fault> failure;  // once the held answer is let go
        std::vector<std::string> shownAfter;
    };
    const Case cases[] = {
        {"the new list arrives", std::nullopt, {"Tre", "Fire", "Fem"}},
        {"the server is away", newsroom::Fault::down(), {"Bystyret sa ja", "Ny skole i Morvik"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PresentedAlerts::clear();
        server->clearFaults();
        // Each case starts from an empty store, so the first showing reads the feed and stores it
        // at the current time.
        forgetStoredList();
        publishFeed(twoStories);
        showList();
        navigation->popViewControllerAnimated(false);
        settle();

        Clock::advance(3600);  // past "nodeObjectMaxAge"
        publishFeed({{"Tre", "77102"}, {"Fire", "77103"}, {"Fem", "77104"}}, Clock::now().timeIntervalSince1970());
        // Held so that the list can be watched while its read is still under way.
        server->setFault(newsroom::Route{blogHost, feedPath}, newsroom::Fault::held());
        auto list = ArticleListViewController::create(feedURL, listTitle, blogDefines(), "blogg");
        navigation->pushViewController(list, false);
        Interaction::settle();
        // Waits up to 30 for the list to show the stored stories under the refresh header.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return list->isRefreshingStoredList(); }, 30));
        EXPECT_EQ(titles(list->articleItems()), (std::vector<std::string>{"Bystyret sa ja", "Ny skole i Morvik"}));
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
        EXPECT_FALSE(list->waitingDisplays().isLoadingShown()) << "no \"Loading...\" over stored stories";
        EXPECT_TRUE(list->refreshHeader()->activityView()->isAnimating());
        EXPECT_EQ(list->tableView()->tableHeaderView(), list->refreshHeader());

        // Lets the held answer go, either as a failure or as the new feed.
        if (c.failure) {
            server->setFault(newsroom::Route{blogHost, feedPath}, *c.failure);
        } else {
            server->clearFaults();
        }
        settle();
        EXPECT_FALSE(list->isRefreshingStoredList());
        // When the read ends the refresh header goes, whichever way it ended.
        EXPECT_FALSE(list->tableView()->tableHeaderView());
        EXPECT_FALSE(list->updateLocked());
        EXPECT_EQ(titles(list->articleItems()), c.shownAfter);
        EXPECT_EQ(alerts().size(), c.failure ? 1u : 0u);
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

// An open list tells the ages as they are now, not as they were when it was
// filled: again when it appears, when the application comes back, and once a
// minute while shown.
TEST_F(ArticleListViewControllerTest, AgesAreWrittenAgainWhileTheListIsShown) {
    struct Case {
        const char* name;
        // Each case lets 150 minutes pass, so the story aged 1 minute is 151 minutes old and reads
        // "2 hours ago".
        std::function<void()> timePasses;
    };
    const Case cases[] = {
        {"shown while the clock runs", [] { Clock::advance(150 * 60); }},
        {"back from the home screen", [] { Interaction::sendToBackground(150 * 60); }},
        {"shown again after another screen",
         [this] {
             navigation->pushViewController(std::make_shared<ViewController>(), false);
             settle();
             Clock::advance(150 * 60);
             settle();
             navigation->popViewControllerAnimated(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgotten so that every case reads the feed again with the story 1 minute old at the
        // current time.
        forgetStoredList();
        publishFeed({{"Bystyret sa ja", "77100", "", 1}});
        auto list = showList();
        auto ageShown = [&] {
            auto cell = std::dynamic_pointer_cast<ArticleTableViewCell>(
                list->tableView()->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0)));
            // "no row" stands in for a missing cell, so a failed comparison still prints something
            // readable.
            return cell ? cell->dateLabel()->text() : std::string("no row");
        };
        ASSERT_EQ(ageShown(), "1 minute ago");
        c.timePasses();
        settle();
        EXPECT_EQ(ageShown(), "2 hours ago");
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

}  // namespace
