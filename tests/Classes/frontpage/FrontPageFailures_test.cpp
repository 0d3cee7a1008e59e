// Every way the server of a front page's root document can fail, as one table
// run against each front page (Blog, Video, Programs): they share one
// `FrontPagePipeline`, so each must take the same failure path. To add a
// case, add a row to `failures` (a fault on the route, or a document the
// server answers with); to add a front page, a row to `frontPages`.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "../clips/VideoTestSupport.h"
#include "Classes/blog/ArticleRootViewController.h"
#include "Classes/frontpage/FrontPagePipeline.h"
#include "Classes/programs/OnDemandRootViewController.h"
#include "Classes/video/VideoRootViewController.h"
#include "cacheModule/Cache.h"
#include "platform/ui/TableView.h"

using namespace platform;
using namespace video_test;

namespace {

// Describes one front page as the failure table sees it. Host and path locate its root document.
// rootElement replaces "ROOT" and "video" in published documents. moduleTitle begins the names of
// its stored objects.
struct FrontPageUnderTest {
    const char* name;
    std::string host;
    std::string path;
    std::string rootElement;  // "forside", "video", "ondemand"
    std::string moduleTitle;  // the stored objects' names
    // Makes the screen; the pipeline is read through `frontPageOf`.
    std::function<std::shared_ptr<TableRefreshViewController>()> make;
    // The cast inside this accessor only holds for a screen made by the same row's make.
    std::function<const FrontPagePipeline&(const std::shared_ptr<TableRefreshViewController>&)> frontPageOf;

    std::string url() const { return "http://" + host + path; }
};

// Lets gtest print a parameter by its name in failure messages.
void PrintTo(const FrontPageUnderTest& page, std::ostream* out) { *out << page.name; }

// The factory captures defines by value, so each call builds a new screen from the same
// dictionary.
template <class Screen>
FrontPageUnderTest frontPageOf(const char* name, const std::string& host, const std::string& path,
                               const std::string& rootElement, const Value& defines) {
    return {name,
            host,
            path,
            rootElement,
            defines["moduleTitle"].string(),
            [defines] { return std::make_shared<Screen>(defines); },
            [](const std::shared_ptr<TableRefreshViewController>& screen) -> const FrontPagePipeline& {
                return std::static_pointer_cast<Screen>(screen)->frontPage();
            }};
}

// The Programs dictionary holds only a module title, a root address and a timeout.
Value programsDefines() {
    return Value{{"moduleTitle", "Programs"},
                 {"rootXMLURL", "http://api.vela.test/ondemand/morvik/root.xml"},
                 {"requestTimeout", 5}};
}

// Each row becomes one instantiation of every test below, named after its first field.
const std::vector<FrontPageUnderTest> frontPages = {
    frontPageOf<ArticleRootViewController>("Blog", "blogg.vela.test", "/morvik/forside.xml", "forside",
                                           article_test::blogDefines()),
    frontPageOf<VideoRootViewController>("Video", apiHost, rootPath, "video", videoDefines()),
    frontPageOf<OnDemandRootViewController>("Programs", apiHost, "/ondemand/morvik/root.xml", "ondemand",
                                            programsDefines()),
};

const std::vector<Clip> twoHeadlines = {{"Storm i Nordsjøen", "100001"}, {"Koret til finalen", "100049"}};
const std::vector<VideoCategory> twoCategories = {{"Nyheter", "http://api.vela.test/video/morvik/nyheter.rss"},
                                                  {"Sport", "http://api.vela.test/video/morvik/sport.rss"}};

// Faults at the connection, whether no answer or an error page, give the first message. Anything
// that arrives but yields no usable front page gives the second.
const char* const notResponding = RootDocumentConnection::connectionFailureMessage;
const char* const notParsed = RootDocumentConnection::parseFailureMessage;

struct Failure {
    const char* name;
    std::optional<newsroom::Fault> fault;  // on the route; none: the server answers `document`
    std::string document;                  // "ROOT" stands for the front page's root element
    const char* message;
};

// Documents containing "ROOT" are rewritten by publish to the page's own root element. Several
// rows are well-formed XML that still count as unparsed: a clip feed, entries without titles, and
// a header with no items.
const std::vector<Failure> failures = {
    {"no answer", newsroom::Fault::down(), "", notResponding},
    {"an error page", newsroom::Fault::serverError(), "", notResponding},
    {"cut off", newsroom::Fault::truncated(), "", notParsed},
    {"garbage", newsroom::Fault::garbage(), "", notParsed},
    {"an RSS feed", newsroom::Fault::wrongKind(), "", notParsed},
    {"a broken document", std::nullopt, "<ROOT><category><name>Halv", notParsed},
    {"no front page at all", std::nullopt, "<html><body>Vedlikehold</body></html>", notParsed},
    {"a clip feed's own list", std::nullopt, clipFeed(twoHeadlines), notParsed},
    {"only untitled entries", std::nullopt,
     "<ROOT><items_header>Siste</items_header><item><guid>100001</guid></item>"
     "<category><icon_url>http://static.vela.test/i.png</icon_url></category></ROOT>",
     notParsed},
    {"a header and nothing under it", std::nullopt, "<ROOT><items_header>Tomt</items_header></ROOT>", notParsed},
};

// At the next start, with the stored copy out of date and the server changed.
const std::vector<Failure> offlineAtTheNextStart = {
    {"no answer", newsroom::Fault::down(), "", notResponding},
    {"an error page", newsroom::Fault::serverError(), "", notResponding},
    {"cut off", newsroom::Fault::truncated(), "", notParsed},
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again. For example, replaced("<ROOT></ROOT>", "ROOT>", "forside>") gives
    // "<forside></forside>", because "ROOT>" also matches inside "</ROOT>".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The section and row lines without the age texts, which grow older with the clock.
std::vector<std::string> rowsShown() {
    std::vector<std::string> rows;
    for (const std::string& line : sectionLines()) {
        // Each line is cut just after its second double quote, keeping only the first quoted text.
        // For a line like row "Storm" "10 minutes ago" that leaves row "Storm". A line with fewer
        // than two quotes is kept whole.
        std::size_t firstTextEnd = line.find('"', line.find('"') + 1);
        rows.push_back(firstTextEnd == std::string::npos ? line : line.substr(0, firstTextEnd + 1));
    }
    return rows;
}

// Combines VideoScreenTest's server and window with one front page per parameter.
class FrontPageFailures : public VideoScreenTest, public ::testing::WithParamInterface<FrontPageUnderTest> {
protected:
    const FrontPageUnderTest& page() const { return GetParam(); }

    std::string document(const std::optional<std::string>& header, const std::vector<Clip>& headlines,
                         const std::vector<VideoCategory>& categories) const {
        // rootDocument writes a video root, and matching "video>" rewrites both the opening and
        // the closing tag.
        return replaced(rootDocument(header, headlines, categories), "video>", page().rootElement + ">");
    }
    void publish(const std::string& text, double lastModified = article_test::noon - 3600) {
        // The stored document is dated one hour before noon unless told otherwise, which the
        // offline test later moves past.
        server.writeDocument(page().host, page().path, replaced(text, "ROOT>", page().rootElement + ">"));
        server->setLastModified(newsroom::Route{page().host, page().path}, Date(lastModified));
    }
    void setFault(const newsroom::Fault& fault) { server->setFault(newsroom::Route{page().host, page().path}, fault); }

    std::shared_ptr<TableRefreshViewController> showFrontPage() {
        auto screen = page().make();
        show(screen);
        return screen;
    }
    // Dropping the navigation and window and settling before a new screen is shown stands in for
    // the next start of the app.
    std::shared_ptr<TableRefreshViewController> showFrontPageAgain() {
        navigation.reset();
        window.reset();
        settle();
        return showFrontPage();
    }
    const FrontPagePipeline& frontPageOf(const std::shared_ptr<TableRefreshViewController>& screen) const {
        return page().frontPageOf(screen);
    }
    Value stored(const std::string& suffix) const {
        auto cache = Cache::withString(page().url());
        std::string name = page().moduleTitle + suffix;
        // Objects are cached under the root document's address and named moduleTitle plus the
        // suffix. If the object is absent the result is an empty Value.
        return cache && cache->hasDataWithString(name) ? cache->getValue("object", name) : Value();
    }
    // What a failure must leave as it was.
    struct Kept {
        Value categories, headlines, header;
        bool operator==(const Kept&) const = default;
    };
    Kept storedNow() const { return {stored(""), stored("_headlines"), stored("_headlines_header")}; }

    // Exactly one alert, with the fixed title, the given message and a single OK button.
    static void expectTheAlert(const char* message) {
        auto shown = alerts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->title(), "Error loading content");
        EXPECT_EQ(shown[0]->message(), message);
        EXPECT_EQ(shown[0]->buttonTitles(), (std::vector<std::string>{"OK"}));
    }
};

TEST_P(FrontPageFailures, AReloadThatFailsShowsItsAlertAndKeepsWhatIsStoredAndShown) {
    publish(document("Siste", twoHeadlines, twoCategories));
    auto screen = showFrontPage();
    const FrontPagePipeline& frontPage = frontPageOf(screen);
    const std::vector<std::string> shownBefore = sectionLines();
    const Kept storedBefore = storedNow();
    ASSERT_EQ(storedBefore.headlines.count(), 2u);
    ASSERT_EQ(storedBefore.header, Value::array({"Siste"}));

    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        PresentedAlerts::clear();
        server->clearFaults();
        // Were the failure not taken for one, this document would be shown and stored.
        publish(failure.fault ? document("Nytt", {twoHeadlines[0]}, {twoCategories[0]}) : failure.document);
        if (failure.fault) {
            setFault(*failure.fault);
        }
        // An 80-point pull-down starts a reload, and settle lets it run to its end.
        Interaction::dragDown(screen->tableView(), 80);
        settle();
        expectTheAlert(failure.message);
        EXPECT_FALSE(frontPage.updateLocked());
        EXPECT_FALSE(screen->isReloading()) << "the pull header is back at rest";
        EXPECT_FALSE(frontPage.waitingDisplays().isReloadingShown());
        EXPECT_FALSE(frontPage.waitingDisplays().isLoadingShown());
        EXPECT_FALSE(Application::sharedApplication()->isNetworkActivityIndicatorVisible());
        EXPECT_EQ(sectionLines(), shownBefore);
        // Nothing stored may change: categories, headlines and the headlines header are compared
        // as one.
        EXPECT_TRUE(storedNow() == storedBefore) << "nothing stored changed";
    }
}

TEST_P(FrontPageFailures, OfflineTheStoredCopyIsShownHoweverOldUnderTheAlert) {
    publish(document("Siste", twoHeadlines, twoCategories));
    showFrontPage();
    const std::vector<std::string> shownBefore = rowsShown();
    const Kept storedBefore = storedNow();

    for (const Failure& failure : offlineAtTheNextStart) {
        SCOPED_TRACE(failure.name);
        PresentedAlerts::clear();
        server->clearFaults();
        setFault(*failure.fault);
        // A day later, far past "rootObjectMaxAge", and changed on the server.
        Clock::advance(24 * 3600);
        server->setLastModified(newsroom::Route{page().host, page().path}, Clock::now());
        int getsBefore = getsOf(page().host, page().path);
        auto screen = showFrontPageAgain();
        const FrontPagePipeline& frontPage = frontPageOf(screen);
        EXPECT_GT(getsOf(page().host, page().path), getsBefore) << "it tried the network first";
        expectTheAlert(failure.message);
        EXPECT_TRUE(frontPage.isFromCache());
        EXPECT_EQ(frontPage.itemHeader(), "Siste");
        EXPECT_EQ(frontPage.headlines().count(), 2u);
        EXPECT_EQ(frontPage.categories().count(), 2u);
        // rowsShown is compared rather than sectionLines, because the age texts have grown a day
        // older.
        EXPECT_EQ(rowsShown(), shownBefore);
        EXPECT_FALSE(frontPage.waitingDisplays().isLoadingShown());
        EXPECT_FALSE(frontPage.updateLocked());
        EXPECT_TRUE(storedNow() == storedBefore);

        // Refreshed while that alert is still up: the same failure, no second alert.
        Interaction::dragDown(screen->tableView(), 80);
        settle();
        // Alerts are not cleared before the pull-down, so a count of one means the repeated
        // failure added no second alert.
        EXPECT_EQ(alerts().size(), 1u);
        EXPECT_FALSE(frontPage.updateLocked());
        EXPECT_EQ(rowsShown(), shownBefore);
    }
}

TEST_P(FrontPageFailures, AFirstLoadThatFailsShowsTheAlertOverAnEmptyPageAndAReloadStoresIt) {
    setFault(newsroom::Fault::down());
    auto screen = showFrontPage();
    const FrontPagePipeline& frontPage = frontPageOf(screen);
    expectTheAlert(notResponding);
    EXPECT_FALSE(frontPage.waitingDisplays().isLoadingShown());
    // Nothing was stored, so stored("") is an empty Value.
    EXPECT_FALSE(stored(""));
    EXPECT_TRUE(frontPage.categories().empty());

    server->clearFaults();
    publish(document("Siste", twoHeadlines, twoCategories));
    Interaction::dragDown(screen->tableView(), 80);
    settle();
    // The reload after the fault is cleared stores the two categories and headlines that the first
    // load could not.
    EXPECT_EQ(stored("").count(), 2u) << "a reload stores what the first load could not";
    EXPECT_EQ(stored("_headlines").count(), 2u);
    EXPECT_EQ(frontPage.categories().count(), 2u);
}

TEST_P(FrontPageFailures, TheLoadingDisplayShowsWhileTheFirstLoadRuns) {
    publish(document("Siste", twoHeadlines, twoCategories));
    // The held fault keeps the root request unanswered while the screen is put in a window by hand
    // and settled. This leaves the loading display up to be checked.
    setFault(newsroom::Fault::held());
    auto screen = page().make();
    navigation = std::make_shared<NavigationController>(screen);
    window = std::make_shared<Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    Interaction::settle();
    const FrontPagePipeline& frontPage = frontPageOf(screen);
    EXPECT_TRUE(frontPage.waitingDisplays().isLoadingShown());
    EXPECT_NE(ScreenText::describe().find("label \"Loading...\""), std::string::npos);
    // Clearing the fault lets the held request answer; after settling, the loading display and its
    // "Loading..." label are gone.
    server->clearFaults();  // the front page answers
    settle();
    EXPECT_FALSE(frontPage.waitingDisplays().isLoadingShown());
    EXPECT_EQ(ScreenText::describe().find("Loading..."), std::string::npos);
}

// Test names end in each front page's name, so a failing case shows which page broke.
INSTANTIATE_TEST_SUITE_P(EachFrontPage, FrontPageFailures, ::testing::ValuesIn(frontPages),
                         [](const ::testing::TestParamInfo<FrontPageUnderTest>& info) { return info.param.name; });

}  // namespace
