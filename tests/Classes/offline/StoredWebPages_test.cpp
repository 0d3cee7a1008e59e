// The News tab read offline: pages that loaded are stored with their
// pictures, style sheets and scripts; when the newsroom fails, the stored
// copy shows with its notice, its pictures read from their files and its
// script bridge answering; with nothing stored, the page says it could not
// be loaded and tries again on request; no failure replaces a stored page.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/shared/NewsTestSupport.h"
#include "Classes/news/WebArticleRootViewController.h"
#include "Classes/news/WebArticleViewController.h"
#include "Classes/offline/StoredPageShelf.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/WebText.h"
#include "platform/ui/WebView.h"

using platform::Value;

namespace {

// Both addresses keep their query. The shelf keys on the full address, so lookups here must use
// them exactly.
const std::string rootURL = "http://m.vela.test/nyheter?wf=iphoneApp";
const std::string firstArticle = "http://m.vela.test/nyheter/flere-tar-bussen-til-morvik-124100.html?wf=iphoneApp";
// The character before the bar is a non-breaking space. Title comparisons must contain it byte for
// byte.
const std::string firstArticleTitle = "Flere tar bussen til Morvik\u00a0| Vela Nyheter";
// news_test::noon in Oslo, in the application's short form.
const std::string noticeAtNoon = "Stored copy from 04.09.2012, 14:00. The page could not be loaded.";
// This is both the title and the first text line of the page shown when there is no stored copy.
const std::string couldNotLoad = "The page could not be loaded";

// The size check comes first, so compare is never given a start position past the end of a shorter
// text.
bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// An unreadable or missing file gives a marker text instead of an empty string. A failed EXPECT_EQ
// then shows which side had no file.
std::string fileText(const std::string& path) {
    auto bytes = platform::FileManager::contentsAtPath(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(no file)");
}

class StoredWebPagesTest : public news_test::NewsScreenTest {
protected:
    // Builds the News root with its title and root address and shows it. Every other helper uses
    // `root`, so tests call this first.
    void showRoot() {
        root = std::make_shared<WebArticleRootViewController>(Value{{"moduleTitle", "News"}});
        root->setRootURL(rootURL);
        show(root);
    }
    // Gives null when the top controller is not a WebArticleViewController.
    std::shared_ptr<WebArticleViewController> top() const {
        return std::dynamic_pointer_cast<WebArticleViewController>(navigation->topViewController());
    }
    // A failed tap is recorded but the helper still returns whatever top() gives after settling,
    // so callers ASSERT the result.
    std::shared_ptr<WebArticleViewController> openFirstArticle() {
        EXPECT_TRUE(root->theWebView()->tapLink("Flere tar bussen til Morvik"));
        settle();
        return top();
    }
    // The pop is not animated and is followed by settle(), so the root is on top before the next
    // step.
    void closeArticle() {
        navigation->popViewControllerAnimated(false);
        settle();
    }
    // Earlier faults are cleared first, so each call leaves exactly one failing route instead of
    // adding to the last.
    void fail(const std::string& route, newsroom::Fault fault) {
        server->newsroom().clearFaults();
        server->newsroom().setFault(newsroom::Route::parse(route), fault);
    }
    // An empty string stands in for a view with no text, so the comparison fails with a message
    // rather than calling front() on an empty vector.
    static std::string firstLine(const platform::WebView& webView) {
        auto lines = webView.textLines(1);
        return lines.empty() ? std::string() : lines.front();
    }
    // The pictures the page shows, as the files it read them from.
    static std::vector<std::string> pictureFiles(const platform::WebView& webView) {
        std::vector<std::string> files;
        for (const std::string& address : webView.subresourceURLs()) {
            if (endsWith(address, ".jpg")) {
                files.push_back(platform::WebText::localPathOf(address));
            }
        }
        return files;
    }
    // The static host's files live under a folder named after the host in the server's content
    // directory. That lets stored pictures be compared with the served originals.
    std::string newsroomPicture(const std::string& path) {
        return fileText(server->contentDirectory() + "/static.vela.test" + path);
    }

    std::shared_ptr<WebArticleRootViewController> root;
};

}  // namespace

// Root and first article are loaded once online, which stores both. Then every route fails, and
// the root is reloaded to bring up its stored copy.
TEST_F(StoredWebPagesTest, AStoredFrontPageShowsOfflineWithItsPicturesAndItsBridge) {
    showRoot();
    openFirstArticle();
    closeArticle();
    EXPECT_EQ(firstLine(*root->theWebView()), "Siste nytt");

    // The pattern "*" makes every route fail, the pictures included, so anything shown must come
    // from local files.
    fail("*", newsroom::Fault::down());
    root->reloadWebView();
    settle();

    auto page = root->theWebView();
    EXPECT_EQ(page->URL(), rootURL);
    EXPECT_EQ(page->title(), "Vela Nyheter");
    EXPECT_EQ(firstLine(*page), noticeAtNoon);
    EXPECT_TRUE(root->grayView()->isHidden()) << "the screen heard the load end";
    // Each subresource must be a file URL under the documents directory. No load may reach the
    // network.
    for (const std::string& address : page->subresourceURLs()) {
        EXPECT_EQ(address.rfind("file://" + home.documentsDirectory() + "/", 0), 0u) << address;
    }
    std::vector<std::string> pictures = pictureFiles(*page);
    ASSERT_EQ(pictures.size(), 12u) << "one picture an article";
    EXPECT_TRUE(endsWith(pictures.front(), "/124100_122x90.jpg"));
    for (const std::string& file : pictures) {
        // Each stored file must hold the same bytes as the served picture with the same file name.
        // The name is the text after the last slash.
        EXPECT_EQ(fileText(file), newsroomPicture("/nyheter/bilder/" + file.substr(file.rfind('/') + 1))) << file;
    }

    // The bridge answers from the stored front page's list.
    EXPECT_EQ(root->getCount(), "12");
    // The bridge steps through the stored list by article id. 124100 is first and 124101 second,
    // and getURL gives the second's address without the query.
    EXPECT_EQ(root->getNext("124100"), "124101");
    EXPECT_EQ(root->getPrev("124101"), "124100");
    EXPECT_EQ(root->getURL("124101"),
              "http://m.vela.test/nyheter/ferja-til-kvalsund-innstilt-i-sterk-vind-124101.html");

    // Its link leads to the stored article, which steps on through the bridge.
    auto article = openFirstArticle();
    ASSERT_TRUE(article);
    EXPECT_EQ(article->theWebView()->URL(), firstArticle);
    EXPECT_EQ(article->theWebView()->title(), firstArticleTitle);
    EXPECT_EQ(firstLine(*article->theWebView()), noticeAtNoon);
    ASSERT_EQ(pictureFiles(*article->theWebView()).size(), 1u);
    EXPECT_EQ(fileText(pictureFiles(*article->theWebView()).front()),
              newsroomPicture("/nyheter/bilder/124100_122x90.jpg"));
    EXPECT_TRUE(article->overlay()->isHidden());
    auto segments = article->previousNextArticleSegmentedControl();
    ASSERT_TRUE(segments);
    // The first article of the list has no previous one, so only the next segment is enabled.
    EXPECT_FALSE(segments->isEnabledForSegmentAtIndex(0)) << "the first article of the list";
    EXPECT_TRUE(segments->isEnabledForSegmentAtIndex(1));
}

// Each fault kind is tried in turn after one good load. The stored html and storedAt must never
// change.
TEST_F(StoredWebPagesTest, NoFailedLoadReplacesTheStoredPage) {
    showRoot();
    auto article = openFirstArticle();
    ASSERT_TRUE(article);
    settle();
    auto stored = StoredPageShelf::find(firstArticle);
    ASSERT_TRUE(stored);
    // The store time is news_test::noon, which is the time the notice text shows.
    EXPECT_EQ(stored->storedAt, static_cast<std::int64_t>(news_test::noon));

    struct Case {
        const char* what;
        newsroom::Fault fault;
    } cases[] = {
        {"down", newsroom::Fault::down()},       {"500", newsroom::Fault::serverError()},
        {"cut off", newsroom::Fault::cutOff()},  {"half a page", newsroom::Fault::truncated()},
        {"garbage", newsroom::Fault::garbage()}, {"redirect loop", newsroom::Fault::redirectLoop()},
    };
    for (const Case& c : cases) {
        // The clock moves a minute per case, so any replacement would carry a later storedAt than
        // the one compared.
        platform::Clock::advance(60);
        // Only the article routes fail. Other hosts keep answering.
        fail("m.vela.test/nyheter/*", c.fault);
        article->reloadWebView();
        settle();
        EXPECT_EQ(article->theWebView()->title(), firstArticleTitle) << c.what;
        EXPECT_EQ(firstLine(*article->theWebView()), noticeAtNoon) << c.what;
        auto after = StoredPageShelf::find(firstArticle);
        ASSERT_TRUE(after) << c.what;
        EXPECT_EQ(after->html, stored->html) << c.what;
        EXPECT_EQ(after->storedAt, stored->storedAt) << c.what;
    }

    // With no faults the reload gets the live page back. After six cases of 60 seconds the clock
    // is 360 seconds past noon, and storedAt must now equal that time.
    server->newsroom().clearFaults();
    article->reloadWebView();
    settle();
    EXPECT_EQ(firstLine(*article->theWebView()), "Innenriks") << "the page itself again";
    EXPECT_EQ(StoredPageShelf::find(firstArticle)->storedAt,
              static_cast<std::int64_t>(platform::Clock::now().timeIntervalSince1970()))
        << "stored again when it loaded";
}

TEST_F(StoredWebPagesTest, APageNeverStoredSaysItCouldNotBeLoadedAndTriesAgain) {
    showRoot();
    // The article routes fail before the article is first opened, so nothing was ever stored for
    // it.
    fail("m.vela.test/nyheter/*", newsroom::Fault::down());
    auto article = openFirstArticle();
    ASSERT_TRUE(article);
    auto page = article->theWebView();
    // The error page keeps the article's own URL, which is what Try again loads.
    EXPECT_EQ(page->URL(), firstArticle);
    EXPECT_EQ(page->title(), couldNotLoad);
    EXPECT_EQ(page->textLines(3),
              (std::vector<std::string>{couldNotLoad, "Check the connection and try again.", "Try again"}));
    EXPECT_TRUE(article->overlay()->isHidden()) << "the screen is not left loading";

    // Trying again while the newsroom is still down shows the same page.
    ASSERT_TRUE(page->tapLink("Try again"));
    settle();
    EXPECT_EQ(page->title(), couldNotLoad);
    // Trying again swaps the content of the same controller. Nothing new is pushed.
    EXPECT_EQ(top(), article);

    server->newsroom().clearFaults();
    ASSERT_TRUE(page->tapLink("Try again"));
    settle();
    EXPECT_EQ(top(), article) << "tried again in place";
    EXPECT_EQ(page->URL(), firstArticle);
    EXPECT_EQ(page->title(), firstArticleTitle);
    EXPECT_TRUE(StoredPageShelf::find(firstArticle)) << "and stored once it loaded";
}

// A server that answers it has no such page is not a connection to check.
TEST_F(StoredWebPagesTest, APageTheServerDoesNotHaveSaysSoAndOneThatFailedSaysToCheckTheConnection) {
    // The unknown id runs without a fault and must read "not found". The two faulted cases must
    // ask for a connection check.
    struct Case {
        const char* what;
        std::string articleId;
        std::optional<newsroom::Fault> fault;
        std::string reason;
    } cases[] = {
        {"an article id the server does not know", "99999999", std::nullopt, "The page was not found on the server."},
        {"the server away", "124100", newsroom::Fault::down(), "Check the connection and try again."},
        {"the server failing", "124100", newsroom::Fault::serverError(), "Check the connection and try again."},
    };
    showRoot();
    for (const Case& c : cases) {
        // Faults are cleared before each case, so the unknown-id case runs against a working
        // server.
        server->newsroom().clearFaults();
        if (c.fault) {
            fail("m.vela.test/a/*", *c.fault);
        }
        root->goToArticleId(c.articleId);
        settle();
        auto article = top();
        ASSERT_TRUE(article) << c.what;
        EXPECT_EQ(article->theWebView()->textLines(3), (std::vector<std::string>{couldNotLoad, c.reason, "Try again"}))
            << c.what;
        // Each case closes its article, so the next case's top() is the controller it just opened.
        closeArticle();
    }
}
