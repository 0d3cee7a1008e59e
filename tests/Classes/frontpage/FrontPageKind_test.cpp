/*
 * Feeds each sample document through the platform XML parser with an ArticleFrontPageParser as
 * delegate, then asks FrontPageKind::isFrontPage about what the reader collected. The table
 * expects forside, video and ondemand roots to be accepted when they hold at least one headline
 * with both item_title and item_link, or one category with both name and url. It expects feeds,
 * web pages, property lists, header-only pages and a root spelled in another case to be refused,
 * even when they carry the same inner elements.
 */
#include "Classes/frontpage/FrontPageKind.h"

#include <gtest/gtest.h>

#include <memory>

#include "Classes/frontpage/ArticleFrontPageParser.h"
#include "platform/foundation/XMLParser.h"

namespace {

// A parse failure short-circuits the && to false, so isFrontPage only judges documents that
// parsed.
bool readsAsFrontPage(const std::string& document) {
    auto reader = std::make_shared<ArticleFrontPageParser>();
    platform::XMLParser parser(document);
    parser.setDelegate(reader);
    return parser.parse() && FrontPageKind::isFrontPage(*reader);
}

// Complete headline and category fixtures: the accepting cases rely on them, while the refusing
// cases split their parts apart.
const std::string headline =
    "<item><item_title>Storm</item_title><item_link>http://webtv.vela.test/klipp/1</item_link></item>";
const std::string category = "<category><name>Sport</name><url>http://api.vela.test/sport.rss</url></category>";

TEST(FrontPageKindTest, TakesFrontPagesOnlyWithWhatTheirScreenShows) {
    struct Case {
        const char* name;
        std::string document;
        bool frontPage;
    };
    const Case cases[] = {
        {"a Blog front page", "<forside>" + headline + category + "</forside>", true},
        {"a Video front page of headlines", "<video><items_header>Siste</items_header>" + headline + "</video>", true},
        {"a Programs front page of categories", "<ondemand>" + category + "</ondemand>", true},
        {"one untitled headline beside a whole one", "<video><item><guid>2</guid></item>" + headline + "</video>",
         true},
        {"an RSS feed with the front page's own elements",
         "<rss version=\"2.0\"><channel>" + headline + category + "</channel></rss>", false},
        {"an RSS feed of clips",
         "<rss version=\"2.0\"><channel><item><title>Klipp</title><link>http://x/1</link><category>Siste</category>"
         "</item></channel></rss>",
         false},
        {"an Atom feed", "<feed xmlns=\"http://www.w3.org/2005/Atom\">" + headline + "</feed>", false},
        {"a web page", "<html><body>" + headline + "</body></html>", false},
        {"a property list", "<plist version=\"1.0\"><dict><key>item</key><string>x</string></dict></plist>", false},
        {"a front page of a header only", "<video><items_header>Siste</items_header></video>", false},
        {"headlines without titles or links",
         "<forside><item><item_title>Uten lenke</item_title></item><item><item_link>http://x/1</item_link></item>"
         "</forside>",
         false},
        {"categories without names or addresses",
         "<ondemand><category><name>Uten adresse</name></category><category><url>http://x/a.rss</url></category>"
         "</ondemand>",
         false},
        {"the root's name in another's case", "<Video>" + headline + "</Video>", false},
    };
    // The case name goes into each failure message, so a failing row names itself.
    for (const Case& c : cases) {
        EXPECT_EQ(readsAsFrontPage(c.document), c.frontPage) << c.name;
    }
}

}  // namespace
