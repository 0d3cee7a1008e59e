/*
 * Provides the fixture for the Blog front-page tests: it publishes front-page documents on the
 * test server's blog host and shows ArticleRootViewController in the fixture's navigation stack.
 * SetUp swaps the article-page maker for one that builds RecordedArticlePage, and TearDown
 * restores it, so that headline taps can be inspected. A test publishes first and then calls
 * showFrontPage(). It can read the stored cache entries through stored() and the visible sections
 * through sectionLines(). showFrontPageAgain() tears down the window, so a second controller can
 * only rely on what the first one wrote to the cache and to disk.
 */
#pragma once

// The Blog front page on screen against the newsroom, with the front-page
// documents the tests publish.

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../frontpage/ArticleTestSupport.h"
#include "Classes/blog/ArticleRootViewController.h"
#include "RecordedArticlePage.h"
#include "cacheModule/Cache.h"
#include "platform/ui/ScreenText.h"

namespace article_root_test {

using namespace platform;
using namespace article_test;

inline const std::string blogHost = "blogg.vela.test";
inline const std::string frontPagePath = "/morvik/forside.xml";
inline const std::string frontPageURL = "http://" + blogHost + frontPagePath;
inline const std::string iconPath = "/ikoner/politikk.png";

struct Headline {
    std::string title;
    std::string guid;
    std::string itemTemplate;
    // When no category is given, a headline is filed under "Politikk".
    std::string category = "Politikk";
    // Leaving picture empty makes frontPage() write no enclosure for the headline.
    std::string picture{};
};

struct Category {
    std::string name;
    std::string icon;  // address, or empty
    // When no template is given, a category uses "blogg-list".
    std::string itemTemplate = "blogg-list";
};

std::string frontPage(std::optional<std::string> header, const std::vector<Headline>& headlines,
                      const std::vector<Category>& categories);
// A small PNG picture's bytes.
std::string pictureBytes();

// The second headline has an empty template and the category "Kultur", and the tests compare it
// with the first one.
inline const std::vector<Headline> twoHeadlines = {{"Budsjettet er vedtatt", "77100", "blogg"},
                                                   {"Museet fyller 70", "77131", "", "Kultur"}};
inline const std::vector<Category> twoCategories = {{"Politikk", ""}, {"Kultur", ""}};

class ArticleRootViewControllerTest : public ArticleScreenTest {
protected:
    void SetUp() override {
        ArticleScreenTest::SetUp();
        // Every headline tap in these tests builds a RecordedArticlePage instead of a real article
        // page.
        ArticlePageOpening::setPageMakerForTesting(
            [](const ArticlePageArguments& arguments) { return std::make_shared<RecordedArticlePage>(arguments); });
    }
    void TearDown() override {
        // Clearing the maker keeps the recording page from leaking into the next fixture.
        ArticlePageOpening::setPageMakerForTesting({});
        ArticleScreenTest::TearDown();
    }
    // By default the document is marked as modified an hour before noon, which a later test
    // compares against a newer date to force a fetch.
    void publish(const std::string& document, double lastModified = noon - 3600) {
        server.writeDocument(blogHost, frontPagePath, document);
        server->setLastModified(newsroom::Route{blogHost, frontPagePath}, Date(lastModified));
    }

    std::shared_ptr<ArticleRootViewController> showFrontPage(const Value& defines = blogDefines()) {
        auto root = std::make_shared<ArticleRootViewController>(defines);
        show(root);
        return root;
    }

    // A new front page, as at the next start of the application.
    std::shared_ptr<ArticleRootViewController> showFrontPageAgain(const Value& defines = blogDefines()) {
        // The navigation stack and the window are dropped and settled before the new controller is
        // built, so nothing carries over in memory.
        navigation.reset();
        window.reset();
        settle();
        return showFrontPage(defines);
    }

    static Value stored(const std::string& name) {
        auto cache = Cache::withString(frontPageURL);
        // Returns an empty Value when there is no cache for the front-page URL or no entry under
        // that name, so tests can assert that nothing is stored.
        return cache && cache->hasDataWithString(name) ? cache->getValue("object", name) : Value();
    }

    static std::vector<std::string> sectionLines() {
        std::vector<std::string> lines;
        std::istringstream text(ScreenText::describe());
        std::string line;
        while (std::getline(text, line)) {
            // Only section and row lines of the screen description are kept, with their leading
            // indentation removed.
            if (line.find("section") != std::string::npos || line.find("row ") != std::string::npos) {
                lines.push_back(line.substr(line.find_first_not_of(' ')));
            }
        }
        return lines;
    }

    // Counts the GET requests for the front-page document on the blog host.
    int frontPageGets() { return getsOf(blogHost, frontPagePath); }
};

}  // namespace article_root_test
