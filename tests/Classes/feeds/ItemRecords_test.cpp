/*
 * Tests the records that screens build from reader stories. Story::listOf turns a stored array
 * into Story values, while Article and Video each copy the fields of one story dictionary.
 * StoryFields holds the shared helpers for image addresses and dates. The two fixture stories
 * follow the two reader shapes: articles carry "guid", clips carry "progId". Optional fields such
 * as guid, category and template_ keep "missing" apart from "empty".
 */
#include <gtest/gtest.h>

#include "Classes/feeds/Article.h"
#include "Classes/feeds/Story.h"
#include "Classes/feeds/StoryFields.h"
#include "Classes/feeds/Video.h"

using platform::Value;

namespace {

// A story as the article reader makes it.
Value articleStory() {
    return Value{{"title", "Ferja innstilt"},
                 {"link", "http://m.vela.test/nyheter/ferja-1234.html"},
                 {"summary", "Alle avganger er innstilt."},
                 {"date", "Tue, 04 Sep 2012 09:12:00 GMT"},
                 {"image", "http://static.vela.test/nyheter/bilder/1234_122x90.jpg"},
                 {"guid", "1234"}};
}

// A clip as the video reader makes it: the id under "progId", no "guid".
Value clipStory() {
    return Value{{"title", "Nordlys over Morvik"},
                 {"link", "http://webtv.vela.test/morvik/klipp/100042"},
                 {"summary", ""},
                 {"date", "Tue, 04 Sep 2012 12:46:00 +0200"},
                 {"image", "http://static.vela.test/video/morvik/100042.jpg"},
                 {"progId", "100042"}};
}

// listOf keeps the array's order and accepts both story shapes in one array. Any value that is not
// an array gives an empty list, including a single story dictionary.
TEST(StoryTest, AStoredListBecomesStoriesInItsOrderAndAnythingElseNone) {
    Value headline = articleStory();
    headline.set("title", "Budsjettet vedtatt");
    headline.set("category", "Politikk");
    headline.set("template", "");
    // The third story is the article fixture with its title changed and category and template
    // added.
    std::vector<Story> stories = Story::listOf(Value::array({articleStory(), clipStory(), headline}));
    ASSERT_EQ(stories.size(), 3u);
    EXPECT_EQ(stories[0].title, "Ferja innstilt");
    EXPECT_EQ(stories[0].guid, "1234");
    EXPECT_EQ(stories[0].progId, "");
    EXPECT_FALSE(stories[0].category) << "the readers never set it";
    EXPECT_FALSE(stories[1].guid) << "a clip feed keeps its id under \"progId\"";
    EXPECT_EQ(stories[1].progId, "100042");
    EXPECT_EQ(stories[1].image, "http://static.vela.test/video/morvik/100042.jpg");
    EXPECT_EQ(stories[2].category, "Politikk");
    ASSERT_TRUE(stories[2].template_) << "an empty template is a template";
    EXPECT_EQ(*stories[2].template_, "");

    // Null, an empty dictionary, a string and a single dictionary all give no stories.
    for (const Value& notAList : {Value(), Value::dictionary(), Value("Ferja innstilt"), articleStory()}) {
        EXPECT_TRUE(Story::listOf(notAList).empty());
    }
}

TEST(ArticleTest, TakesEveryFieldOfAReaderStory) {
    Article article = Article::withStory(articleStory());
    EXPECT_EQ(article.title, "Ferja innstilt");
    EXPECT_EQ(article.link, "http://m.vela.test/nyheter/ferja-1234.html");
    EXPECT_EQ(article.summary, "Alle avganger er innstilt.");
    EXPECT_EQ(article.date, "Tue, 04 Sep 2012 09:12:00 GMT");
    EXPECT_EQ(article.imageURLString, "http://static.vela.test/nyheter/bilder/1234_122x90.jpg");
    EXPECT_EQ(article.guid, "1234");
    // The readers never set these; a front page's headline does.
    EXPECT_FALSE(article.category);
    EXPECT_FALSE(article.template_);
    EXPECT_FALSE(article.image);
}

TEST(ArticleTest, KeepsAnEmptyCategoryApartFromAMissingOne) {
    Value headline = articleStory();
    headline.set("category", "");
    headline.set("template", "blogg");
    Article article = Article::withStory(headline);
    ASSERT_TRUE(article.category);
    EXPECT_EQ(*article.category, "");
    EXPECT_EQ(article.template_, "blogg");
}

TEST(ArticleTest, MissingTextsReadEmpty) {
    // With an empty dictionary, strings read as "", optionals stay unset, an empty image address
    // gives an empty file name, and an empty date gives no publication date.
    Article article = Article::withStory(Value::dictionary());
    EXPECT_EQ(article.title, "");
    EXPECT_EQ(article.imageURLString, "");
    EXPECT_FALSE(article.guid);
    EXPECT_EQ(article.thumbnailFileName(), "");
    EXPECT_FALSE(article.publicationDate());
}

TEST(VideoTest, TakesTheProgrammeIdAndThePictureSize) {
    Video video = Video::withStory(clipStory(), "_246x138.jpg");
    EXPECT_EQ(video.progId, "100042");
    EXPECT_FALSE(video.guid);
    EXPECT_EQ(video.title, "Nordlys over Morvik");
    EXPECT_EQ(video.imageURLString, "http://static.vela.test/video/morvik/100042_246x138.jpg");
    EXPECT_EQ(video.thumbnailFileName(), "100042_246x138.jpg");
}

// Each ".jpg" is replaced, even inside the host or when doubled; the match is case-sensitive, so
// ".JPG" is left alone; and an empty postfix leaves the address unchanged rather than stripping
// ".jpg". For example, "a.jpg.jpg" with "_2.jpg" becomes "a_2.jpg_2.jpg".
TEST(VideoTest, PostfixReplacesEveryJPGAndAnEmptyOneNothing) {
    struct Case {
        std::string address;
        std::string postfix;
        std::string expected;
    };
    const Case cases[] = {
        {"http://s/a.jpg", "_246x138.jpg", "http://s/a_246x138.jpg"},
        {"http://s/a.jpg.jpg", "_2.jpg", "http://s/a_2.jpg_2.jpg"},
        {"http://s.jpg.test/a.jpg", "_x.jpg", "http://s_x.jpg.test/a_x.jpg"},
        {"http://s/a.png", "_246x138.jpg", "http://s/a.png"},
        {"http://s/a.JPG", "_246x138.jpg", "http://s/a.JPG"},
        {"http://s/a.jpg", "", "http://s/a.jpg"},
        {"", "_246x138.jpg", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Video::imageAddressWithPostfix(c.address, c.postfix), c.expected) << c.address;
    }
}

// The query string is kept and newlines are removed, so "a\n/b\nc.jpg\n" gives "bc.jpg". A
// trailing slash gives "", and so does an address with no slash at all.
TEST(StoryFieldsTest, ThumbnailFileNameIsTheTextAfterTheLastSlash) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://static.vela.test/blogg/morvik/77100_122x90.jpg", "77100_122x90.jpg"},
        {"http://s/a/b.jpg?w=80&h=60", "b.jpg?w=80&h=60"},
        {"http://s/a\n/b\nc.jpg\n", "bc.jpg"},
        {"http://s/folder/", ""},
        {"bare.jpg", ""},
        {"", ""},
    };
    for (const auto& [address, name] : cases) {
        EXPECT_EQ(StoryFields::thumbnailFileName(address), name) << address;
    }
}

TEST(StoryFieldsTest, ReadsRSSDates) {
    auto gmt = StoryFields::publicationDate("Tue, 04 Sep 2012 10:00:00 GMT");
    auto summer = StoryFields::publicationDate("Tue, 04 Sep 2012 12:00:00 +0200");
    ASSERT_TRUE(gmt);
    ASSERT_TRUE(summer);
    // 10:00 GMT and 12:00 at +0200 are the same instant, so the two parsed dates must be equal.
    EXPECT_EQ(gmt->timeIntervalSince1970(), 1346752800);
    EXPECT_EQ(*summer, *gmt);
    EXPECT_FALSE(StoryFields::publicationDate("i går"));
    EXPECT_FALSE(StoryFields::publicationDate(""));
}

TEST(StoryFieldsTest, RecordsReadEveryDateFormTheListsRead) {
    // The seconds since 1970 for Tue 04 Sep 2012 10:00 UTC, the value asserted above. Each text
    // below names that instant: 12:00 CEST, the "Sept" spelling, 06:00 EDT (UTC−4) and "+02:00".
    // Article and Video must agree on every one.
    const double tenUtc = 1346752800;
    for (const char* text : {"Tue, 04 Sep 2012 12:00:00 CEST", "Tue, 04 Sept 2012 12:00:00 CEST",
                             "Tue, 04 Sep 2012 06:00:00 EDT", "Tue, 04 Sep 2012 12:00:00 +02:00"}) {
        SCOPED_TRACE(text);
        Value story{{"date", text}};
        auto article = Article::withStory(story).publicationDate();
        auto video = Video::withStory(story, "").publicationDate();
        ASSERT_TRUE(article);
        ASSERT_TRUE(video);
        EXPECT_EQ(article->timeIntervalSince1970(), tenUtc);
        EXPECT_EQ(*video, *article);
    }
}

}  // namespace
