/*
 * Tests ArticleFrontPageParser as the delegate of a platform XMLParser reading front-page
 * documents: headlines come from item elements, categories from category elements, and there is
 * one items header. The parse helper builds a fresh parser per document, optionally given the
 * header read before, and returns what the reader collected along with whether the parse
 * completed. The cases cover entity decoding and trimming, elements outside any entry, a header
 * carried across documents, a document that breaks off, and the entry limit.
 */
#include "Classes/frontpage/ArticleFrontPageParser.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/XMLParser.h"

using platform::Value;

namespace {

// What the reader collected; complete is the result of parse(), which is false when the document
// breaks.
struct Parsed {
    Value categories;
    Value headlines;
    std::optional<std::string> itemHeader;
    bool complete = false;
};

// The reader is held in a shared pointer, which setDelegate takes; leaving previousHeader out
// means no header was read before.
Parsed parse(const std::string& document, std::optional<std::string> previousHeader = std::nullopt) {
    auto reader = std::make_shared<ArticleFrontPageParser>(std::move(previousHeader));
    platform::XMLParser parser(document);
    parser.setDelegate(reader);
    bool complete = parser.parse();
    return {reader->categories(), reader->headlines(), reader->itemHeader(), complete};
}

TEST(ArticleFrontPageParserTest, ReadsHeadlinesCategoriesAndTheHeader) {
    Parsed page = parse(R"(<?xml version="1.0" encoding="UTF-8"?>
<forside>
  <items_header> Siste fra bloggen </items_header>
  <item>
    <item_title>
      Budsjettet for
Grønnes er vedtatt
    </item_title>
    <item_link> http://blogg.vela.test/morvik/budsjettet-77100.html </item_link>
    <item_description>Eldreomsorgen f&#229;r mer &amp; skolene ogs&#xE5;.</item_description>
    <pubDate>Tue, 04 Sep 2012 11:30:00 GMT</pubDate>
    <guid>77100</guid>
    <item_category>Politikk</item_category>
    <item_template>
        blogg
    </item_template>
    <enclosure url="http://static.vela.test/a.jpg"/>
    <enclosure url="http://static.vela.test/b.jpg"/>
    <enclosure/>
  </item>
  <category>
    <name>N&#230;ringsliv</name>
    <url>http://blogg.vela.test/morvik/kategori/naeringsliv.rss</url>
    <icon_url></icon_url>
    <template>blogg-list</template>
  </category>
  <category><name>Sport</name></category>
</forside>)");
    ASSERT_TRUE(page.complete);
    EXPECT_EQ(page.itemHeader, " Siste fra bloggen ") << "the header keeps its text as written";
    ASSERT_EQ(page.headlines.count(), 1u);
    // The title's line break is dropped with no space put in its place and its ends are trimmed,
    // unlike the header; the two enclosure urls are joined and the url-less one adds nothing.
    EXPECT_EQ(page.headlines[0], (Value{{"title", "Budsjettet forGrønnes er vedtatt"},
                                        {"link", "http://blogg.vela.test/morvik/budsjettet-77100.html"},
                                        {"summary", "Eldreomsorgen får mer & skolene også."},
                                        {"date", "Tue, 04 Sep 2012 11:30:00 GMT"},
                                        {"guid", "77100"},
                                        {"category", "Politikk"},
                                        {"template", "blogg"},
                                        {"image", "http://static.vela.test/a.jpghttp://static.vela.test/b.jpg"}}));
    ASSERT_EQ(page.categories.count(), 2u);
    EXPECT_EQ(page.categories[0], (Value{{"cat_name", "Næringsliv"},
                                         {"cat_url", "http://blogg.vela.test/morvik/kategori/naeringsliv.rss"},
                                         {"cat_image", ""},
                                         {"cat_template", "blogg-list"}}));
    EXPECT_EQ(page.categories[1],
              (Value{{"cat_name", "Sport"}, {"cat_url", ""}, {"cat_image", ""}, {"cat_template", ""}}))
        << "every key is there, empty when the document lacks the element";
}

TEST(ArticleFrontPageParserTest, ADocumentWithoutHeaderKeepsTheOneReadBefore) {
    const std::string categoriesOnly = "<forside><category><name>Kultur</name></category></forside>";
    // Worked cases: with no header element, "Siste nytt" from before is kept; with nothing before,
    // the header stays unset; a new header replaces the old; a self-closing header gives an empty
    // one.
    EXPECT_EQ(parse(categoriesOnly, "Siste nytt").itemHeader, "Siste nytt");
    EXPECT_EQ(parse(categoriesOnly).itemHeader, std::nullopt);
    EXPECT_EQ(parse("<forside><items_header>Nytt</items_header></forside>", "Siste nytt").itemHeader, "Nytt");
    EXPECT_EQ(parse("<forside><items_header/></forside>", "Siste nytt").itemHeader, "")
        << "an empty header is a header";
}

TEST(ArticleFrontPageParserTest, TextOutsideItsEntryGoesNowhere) {
    Parsed page = parse(R"(<forside>
  <name>Stray</name><item_title>Stray</item_title><pubDate>x</pubDate>
  <items_header>Siste</items_header>
  <item><item_title>Én</item_title></item>
  <item_title>After</item_title>
</forside>)");
    // The stray elements before the header, and the item_title after the item closed, add no
    // headline and do not change "Én".
    ASSERT_EQ(page.headlines.count(), 1u);
    EXPECT_EQ(page.headlines[0]["title"], Value("Én"));
    EXPECT_EQ(page.itemHeader, "Siste") << "not the white space after the element";
    EXPECT_TRUE(page.categories.empty());
}

TEST(ArticleFrontPageParserTest, ABrokenDocumentKeepsWhatWasReadBeforeTheBreak) {
    // The document breaks inside the second item's closing tag: parse() fails, the first item is
    // kept and the half item is dropped.
    Parsed page = parse("<forside><item><item_title>Én</item_title></item><item><item_title>To</item");
    EXPECT_FALSE(page.complete);
    ASSERT_EQ(page.headlines.count(), 1u);
    EXPECT_EQ(page.headlines[0]["title"], Value("Én"));
}

// A front page is capped as a list is: a server's 140,000 headlines would
// otherwise all be kept, stored and made into rows.
TEST(ArticleFrontPageParserTest, KeepsTheFirstHeadlinesAndCategoriesUpToTheLimit) {
    // Three cases: exactly the limit, one over it, and three times the limit; each keeps exactly
    // the limit of both headlines and categories.
    const std::size_t limit = platform::FetchLimits::frontPageEntries;
    struct Case {
        std::size_t sent;
        std::size_t kept;
    };
    const Case cases[] = {{limit, limit}, {limit + 1, limit}, {3 * limit, limit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        std::string document = "<forside>";
        for (std::size_t index = 0; index < c.sent; ++index) {
            std::string number = std::to_string(index);
            document += "<item><item_title>Sak " + number + "</item_title></item><category><name>Kategori " + number +
                        "</name></category>";
        }
        // A title outside any item at the end must neither add a headline nor change the last one
        // kept.
        document += "<item_title>after</item_title></forside>";
        Parsed page = parse(document);
        // Entries past the limit are read past, not treated as an error, so the parse still
        // completes.
        ASSERT_TRUE(page.complete);
        ASSERT_EQ(page.headlines.count(), c.kept);
        ASSERT_EQ(page.categories.count(), c.kept);
        EXPECT_EQ(page.headlines[0]["title"].string(), "Sak 0");
        EXPECT_EQ(page.headlines[c.kept - 1]["title"].string(), "Sak " + std::to_string(c.kept - 1));
        EXPECT_EQ(page.categories[c.kept - 1]["cat_name"].string(), "Kategori " + std::to_string(c.kept - 1));
    }
}

}  // namespace
