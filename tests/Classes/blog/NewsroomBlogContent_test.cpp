// The Blog module's content in the newsroom: the front page, the pages its
// links lead to, the category icons, and the search answer.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "Classes/frontpage/ArticleFrontPageParser.h"
#include "Classes/blog/ArticleSearch.h"
#include "Classes/feeds/RssObject.h"
#include "Classes/feeds/StoryFields.h"
#include "Classes/shared/ArticleLinkRewriter.h"
#include "newsroom/src/ArticleSearchService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/XMLParser.h"
#include "support/NewsroomFixture.h"
#include "support/TestEnvironment.h"
#include "../feeds/FeedTestSupport.h"

using namespace platform;
using ::testing::HasSubstr;

namespace {

// Holds the result of one synchronous fetch. When no response arrives, status stays 0 and the body
// stays empty, so every check for 200 fails.
struct Fetched {
    int status = 0;
    std::string body;
};

// Blocks until the request completes and copies the body bytes into a string unchanged.
Fetched fetch(const std::string& address) {
    URLConnection::Result result = URLConnection::sendSynchronousRequest(URLRequest(address));
    if (!result.response) {
        return {};
    }
    return {result.response->statusCode(), std::string(result.data.begin(), result.data.end())};
}

// Reads the "blog" dictionary from the bundled velamorvik property list. Its rootXMLURL,
// templateName and link-rewriting settings drive the tests below.
Value contentBlogDefines() {
    std::string path = Bundle::mainBundle()->pathForResource("velamorvik", "plist");
    return PropertyList::dictionaryWithContentsOfFile(path)["blog"];
}

class NewsroomBlogContentTest : public ::testing::Test {
protected:
    // The caller passes text that is already percent-escaped. Because start=0 and count=25 are
    // fixed, one search yields at most 25 stories, and each search gets a fresh RecordingParent.
    std::vector<Value> searchFor(const std::string& escapedText) {
        auto parent = std::make_shared<RecordingParent>();
        RssObject reader("http://api.vela.test/articles/morvik/?search=" + escapedText + "&start=0&count=25&images=e",
                         parent);
        return reader.stories();
    }

    NewsroomFixture server;
    TestEnvironment environment;  // after the newsroom: it ends while the newsroom is there
};

TEST_F(NewsroomBlogContentTest, TheFrontPageLeadsToPagesPicturesAndFeeds) {
    Value defines = contentBlogDefines();
    Fetched page = fetch(defines["rootXMLURL"].string());
    ASSERT_EQ(page.status, 200);
    auto reader = std::make_shared<ArticleFrontPageParser>();
    XMLParser parser(page.body);
    parser.setDelegate(reader);
    ASSERT_TRUE(parser.parse());
    EXPECT_TRUE(reader->itemHeader());
    ASSERT_GE(reader->headlines().count(), 3u);
    ASSERT_GE(reader->categories().count(), 3u);

    bool matchesTemplateName = false;
    // Each headline's link, rewritten with the blog defines, must lead to a mobile blog page that
    // answers 200 and contains a lead paragraph and the headline's title. Its image must also
    // decode.
    for (const Value& headline : reader->headlines().arrayRef()) {
        SCOPED_TRACE(headline["title"].string());
        // Once one headline's template equals templateName, the || stops comparing the later ones.
        matchesTemplateName = matchesTemplateName || headline["template"] == defines["templateName"];
        std::string address = ArticleLinkRewriter::rewriteLink(headline["link"].string(), defines);
        EXPECT_THAT(address, HasSubstr("http://m.vela.test/blogg/"));
        Fetched article = fetch(address);
        EXPECT_EQ(article.status, 200) << address;
        EXPECT_THAT(article.body, HasSubstr("<p class=\"lead\">"));
        EXPECT_THAT(article.body, HasSubstr(headline["title"].string()));
        Fetched picture = fetch(headline["image"].string());
        EXPECT_TRUE(Image::imageWithData(Data(picture.body.begin(), picture.body.end())));
    }
    EXPECT_TRUE(matchesTemplateName) << "one headline hands its category on";

    int withoutIcon = 0;
    for (const Value& category : reader->categories().arrayRef()) {
        SCOPED_TRACE(category["cat_name"].string());
        auto parent = std::make_shared<RecordingParent>();
        // The feed is read before the icon branch, so the category without an icon must also carry
        // at least 24 stories.
        EXPECT_GE(RssObject(category["cat_url"].string(), parent).stories().size(), 24u);
        // An empty cat_image is counted and skipped rather than fetched. Exactly one such category
        // is expected.
        if (category["cat_image"].string().empty()) {
            ++withoutIcon;
            continue;
        }
        Fetched icon = fetch(category["cat_image"].string());
        auto picture = Image::imageWithData(Data(icon.body.begin(), icon.body.end()));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width(), 25);
    }
    EXPECT_EQ(withoutIcon, 1);
}

TEST_F(NewsroomBlogContentTest, EveryBlogPostHasItsMobilePage) {
    Value defines = contentBlogDefines();
    auto parent = std::make_shared<RecordingParent>();
    int pages = 0;
    // The four category feeds together must give 120 stories. Each story's rewritten link must
    // answer 200.
    for (const char* feed : {"politikk", "kultur", "sport", "naeringsliv"}) {
        RssObject reader(std::string("http://blogg.vela.test/morvik/kategori/") + feed + ".rss", parent);
        for (const Value& story : reader.stories()) {
            std::string address = ArticleLinkRewriter::rewriteLink(story["link"].string(), defines);
            EXPECT_EQ(fetch(address).status, 200) << address;
            ++pages;
        }
    }
    EXPECT_EQ(pages, 120);
}

TEST_F(NewsroomBlogContentTest, TheSearchFindsPostsByEveryWordInAnyCase) {
    struct Case {
        std::string escaped;
        std::vector<std::string> words;
        std::size_t atLeast;
    };
    // The cases cover the application's Latin-1 escaping, UTF-8 escaping, upper case, and '+' for
    // a space. The expected words are lower case and are compared with text run through the
    // service's folded.
    const Case cases[] = {
        {ArticleSearch::percentEscapedLatin1("Grønnes"), {"grønnes"}, 5},  // as the application asks
        {"Gr%C3%B8nnes", {"grønnes"}, 5},                                  // UTF-8 is understood too
        {ArticleSearch::percentEscapedLatin1("GRØNNES if"), {"grønnes", "if"}, 2},
        {"gr%F8nnes+if", {"grønnes", "if"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        auto stories = searchFor(c.escaped);
        EXPECT_GE(stories.size(), c.atLeast);
        // No answer may exceed the count=25 page size.
        EXPECT_LE(stories.size(), 25u);
        for (const Value& story : stories) {
            std::string text = newsroom::ArticleSearchService::folded(story["title"].string() + " " +
                                                                      story["summary"].string());
            for (const std::string& word : c.words) {
                EXPECT_THAT(text, HasSubstr(word)) << story["title"].string();
            }
            EXPECT_THAT(story["image"].string(),
                        ::testing::AnyOf(::testing::IsEmpty(), ::testing::StartsWith("http://static.vela.test/")));
        }
    }
    // An empty search and a search for a word with no match both return no stories.
    EXPECT_TRUE(searchFor("").empty());
    EXPECT_TRUE(searchFor("zzzqqq").empty());
}

TEST_F(NewsroomBlogContentTest, TheSearchAnswersPagesNewestFirst) {
    // The service, run straight over the content directory, gives the reference order. "i" matches
    // more than 30 stories, so the page from start=25 with count=5 is full.
    newsroom::ArticleSearchService service(server.contentDirectory());
    auto all = service.matches("i");
    ASSERT_GT(all.size(), 30u);
    auto parent = std::make_shared<RecordingParent>();
    RssObject second("http://api.vela.test/articles/morvik/?search=i&start=25&count=5", parent);
    ASSERT_EQ(second.stories().size(), 5u);
    // The second page starts with the 26th reference match, so pages are consecutive slices of one
    // ordering. The first and last dates then show the order runs newest first.
    EXPECT_EQ(second.stories()[0]["guid"].string(), all[25].guid);
    auto newest = StoryFields::publicationDate(all.front().date);
    auto oldest = StoryFields::publicationDate(all.back().date);
    ASSERT_TRUE(newest && oldest);
    EXPECT_GT(*newest, *oldest);
}

}  // namespace
