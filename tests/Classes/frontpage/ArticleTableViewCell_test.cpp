/*
 * Tests how ArticleTableViewCell turns an RSS publication date into an age text in English and
 * Norwegian: minutes, then hours, then "Today" or "Yesterday" by local midnight, then a
 * day-and-month date. They also check how the template name given at construction picks a layout
 * with its frames, how blog templates put the category before the age, and how the title label is
 * resized to its measured text. The remaining tests cover the picture, spinner and selection
 * highlight. Every test runs against the fixture's frozen clock, and publishedAgo writes dates
 * relative to that clock, so each age text comes out the same on every run.
 */
#include "Classes/frontpage/ArticleTableViewCell.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ArticleTestSupport.h"
#include "Classes/clips/VideoTableViewCell.h"
#include "Classes/feeds/Article.h"
#include "Classes/feeds/Video.h"
#include "Classes/frontpage/StoryCellRow.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextMeasurement.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/TestEnvironment.h"

using namespace platform;
using article_test::publishedAgo;

namespace {

// Every test cell is Subtitle-style with the reuse identifier "ArticleCell". By default it gets
// the Blog module's dictionary, whose highlight values the selection test reads.
std::shared_ptr<ArticleTableViewCell> cellWithTemplate(const std::string& cellTemplate,
                                                       const Value& defines = article_test::blogDefines()) {
    return std::make_shared<ArticleTableViewCell>(TableViewCell::Style::Subtitle, "ArticleCell", cellTemplate, defines);
}

// The date is 30 minutes before the clock's now, so at the fixture's time this article's age text
// is "30 minutes ago".
Article articleNamed(const std::string& title, std::optional<std::string> category = std::nullopt) {
    Article article;
    article.title = title;
    article.category = std::move(category);
    article.date = publishedAgo(30 * 60);
    return article;
}

class ArticleTableViewCellTest : public ::testing::Test {
protected:
    // Each test starts in English, in Oslo, at 14:00 local time. Tests that switch the language or
    // move the clock rely on this being set again before the next test.
    void SetUp() override {
        Localization::setLanguage("en");
        TimeZone::setDefault("Europe/Oslo");
        setLocalTime(14, 0);
    }
    TestEnvironment environment;  // the tests set the clock to the local time they need
    // Tuesday 4 September 2012 at hour:minute in Oslo (two hours ahead of UTC).
    static void setLocalTime(int hour, int minute) {
        // The hour goes in as UTC, two hours behind Oslo. For 14:00 that is 12 * 3600 = 43200
        // seconds added to the base, giving 1'346'760'000, which is article_test::noon.
        Clock::setNow(Date(1'346'716'800 + (hour - 2) * 3600.0 + minute * 60.0));
    }
};

// At 14:00 local, 14 * 3600 - 1 seconds ago is 00:00:01 today and 14 * 3600 + 1 is 23:59:59
// yesterday. 38 * 3600 is midnight at the start of yesterday, so adding 60 seconds lands on 23:59
// on 2 September. Ages under two minutes, zero included, read as one minute, and counts are
// truncated, so 5 hours 59 minutes reads as "5 hours ago".
TEST_F(ArticleTableViewCellTest, AgeTextsCountMinutesThenHoursThenDays) {
    struct Case {
        double secondsAgo;
        const char* english;
        const char* norwegian;
    };
    const Case cases[] = {
        {0, "1 minute ago", "1 minutt siden"},
        {90, "1 minute ago", "1 minutt siden"},
        {119, "1 minute ago", "1 minutt siden"},
        {120, "2 minutes ago", "2 minutter siden"},
        {59 * 60, "59 minutes ago", "59 minutter siden"},
        {59 * 60 + 59, "59 minutes ago", "59 minutter siden"},
        {60 * 60, "1 hour ago", "1 time siden"},
        {90 * 60, "1 hour ago", "1 time siden"},
        {2 * 3600, "2 hours ago", "2 timer siden"},
        {5 * 3600 + 59 * 60, "5 hours ago", "5 timer siden"},
        {6 * 3600, "Today", "I dag"},           // 08:00 today
        {14 * 3600 - 1, "Today", "I dag"},      // a second after midnight
        {14 * 3600 + 1, "Yesterday", "I går"},  // a second before midnight
        {38 * 3600 - 1, "Yesterday", "I går"},  // early yesterday
        {38 * 3600 + 60, "2. September", "2. september"},
        {30 * 86400.0, "5. August", "5. august"},
    };
    for (const char* language : {"en", "nb"}) {
        Localization::setLanguage(language);
        // The cell and its formatter are made after setLanguage, so both are built for the
        // language under test. The empty defines show that the age text needs no module
        // dictionary.
        auto cell = std::make_shared<ArticleTableViewCell>(TableViewCell::Style::Subtitle, "ArticleCell", "default",
                                                           Value());
        cell->setOutputDateFormatter(ArticleTableViewCell::makeOutputDateFormatter());
        for (const Case& c : cases) {
            EXPECT_EQ(cell->timeSincePublished(publishedAgo(c.secondsAgo)),
                      std::string(language) == "en" ? c.english : c.norwegian)
                << language << ", " << c.secondsAgo << " seconds ago";
        }
    }
}

// Seven hours is past the six-hour limit for counting hours, so only the side of local midnight
// decides. At 08:00 the post is from 01:00 today; at 06:00 it is from 23:00 the day before.
TEST_F(ArticleTableViewCellTest, SevenHoursOldIsTodayOrYesterdayByMidnight) {
    auto cell = cellWithTemplate("default");
    setLocalTime(8, 0);  // published at 01:00
    EXPECT_EQ(cell->timeSincePublished(publishedAgo(7 * 3600)), "Today");
    setLocalTime(6, 0);  // published at 23:00 the day before
    EXPECT_EQ(cell->timeSincePublished(publishedAgo(7 * 3600)), "Yesterday");
}

TEST_F(ArticleTableViewCellTest, DatesFromTheFutureCountAsNewAndUnreadableDatesShowNoAge) {
    auto cell = cellWithTemplate("default");
    // A publication date 30 minutes ahead of the clock is expected to read the same as one 30
    // minutes old.
    EXPECT_EQ(cell->timeSincePublished(publishedAgo(-30 * 60)), "30 minutes ago") << "thirty minutes ahead";
    for (const char* unreadable : {"", "yesterday", "Tue, 99 Sep 2012 10:00:00 GMT"}) {
        // An empty string, a word, and a date with an impossible day each give an empty age text.
        EXPECT_EQ(cell->timeSincePublished(unreadable), "") << unreadable;
    }

    // An undated post in a blog list shows its category alone.
    Article undated = articleNamed("Bystyret sa ja", "Politikk");
    // With no age text the blog date line holds only the category, with no comma. With no category
    // either, the line is empty.
    undated.date = "";
    auto blog = cellWithTemplate("blogg");
    blog->setArticle(undated);
    EXPECT_EQ(blog->dateLabel()->text(), "Politikk");
    undated.category = std::nullopt;
    blog->setArticle(undated);
    EXPECT_EQ(blog->dateLabel()->text(), "");
}

// Named zones (CEST, GMT, EDT), numeric offsets with and without a colon, "Sept" and a one-digit
// day all name 11:30 UTC. That is 30 minutes before the clock's 12:00 UTC; for example, 07:30 EDT
// is 11:30 UTC.
TEST_F(ArticleTableViewCellTest, FeedDatesInEveryFormFeedsWriteGiveTheirAge) {
    // 14:00 in Oslo, 12:00 UTC: each was published at 13:30 in Oslo.
    auto cell = cellWithTemplate("default");
    for (const char* date :
         {"Tue, 04 Sep 2012 13:30:00 CEST", "Tue, 04 Sept 2012 13:30:00 CEST", "Tue, 04 Sep 2012 11:30:00 GMT",
          "Tue, 04 Sep 2012 13:30:00 +0200", "Tue, 04 Sept 2012 07:30:00 EDT", "Tue, 4 Sep 2012 13:30:00 +02:00"}) {
        EXPECT_EQ(cell->timeSincePublished(date), "30 minutes ago") << date;
    }
}

// Only "blogg" and "blogg-list" give Blog, and "blog-list" gives BlogList with neither picture nor
// spinner. Every other name falls back to Wide, including "", "blog" and "Blogg", since the match
// is case-sensitive. Every construction logs "Cell template " followed by the name.
TEST_F(ArticleTableViewCellTest, TheTemplateChoosesTheLayoutOnce) {
    struct Case {
        const char* cellTemplate;
        ArticleTableViewCell::Layout layout;
        Rect title;
        Rect date;
        std::optional<Rect> picture;
        std::optional<Rect> spinner;
    };
    const Case cases[] = {
        {"blogg", ArticleTableViewCell::Layout::Blog, Rect(54, 10, 270, 60), Rect(54, 0, 270, 15), Rect(4, 4, 43, 65),
         Rect(5, 20, 40, 40)},
        {"blogg-list", ArticleTableViewCell::Layout::Blog, Rect(54, 10, 270, 60), Rect(54, 0, 270, 15),
         Rect(4, 4, 43, 65), Rect(5, 20, 40, 40)},
        {"blog-list", ArticleTableViewCell::Layout::BlogList, Rect(4, 10, 290, 60), Rect(4, 0, 290, 15), std::nullopt,
         std::nullopt},
        {"blog", ArticleTableViewCell::Layout::Wide, Rect(126, 10, 155, 60), Rect(126, 0, 170, 15), Rect(4, 4, 116, 65),
         Rect(40, 20, 44, 44)},
        {"default", ArticleTableViewCell::Layout::Wide, Rect(126, 10, 155, 60), Rect(126, 0, 170, 15),
         Rect(4, 4, 116, 65), Rect(40, 20, 44, 44)},
        {"", ArticleTableViewCell::Layout::Wide, Rect(126, 10, 155, 60), Rect(126, 0, 170, 15), Rect(4, 4, 116, 65),
         Rect(40, 20, 44, 44)},
        {"Blogg", ArticleTableViewCell::Layout::Wide, Rect(126, 10, 155, 60), Rect(126, 0, 170, 15),
         Rect(4, 4, 116, 65), Rect(40, 20, 44, 44)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cellTemplate);
        LogCapture log;
        auto cell = cellWithTemplate(c.cellTemplate);
        EXPECT_TRUE(log.contains(std::string("Cell template ") + c.cellTemplate));
        EXPECT_EQ(cell->layout(), c.layout);
        EXPECT_EQ(cell->titleLabel()->frame(), c.title);
        EXPECT_EQ(cell->dateLabel()->frame(), c.date);
        // These are assertions, so a missing view stops the case before the dereferences below.
        ASSERT_EQ(static_cast<bool>(cell->imgView()), c.picture.has_value());
        ASSERT_EQ(static_cast<bool>(cell->imageLoadingView()), c.spinner.has_value());
        if (c.picture) {
            EXPECT_EQ(cell->imgView()->frame(), *c.picture);
            EXPECT_EQ(cell->imgView()->tag(), 2);
            EXPECT_EQ(cell->imgView()->contentMode(), ContentMode::ScaleAspectFill);
            EXPECT_TRUE(cell->imgView()->clipsToBounds());
            EXPECT_EQ(cell->imageLoadingView()->frame(), *c.spinner);
            EXPECT_TRUE(cell->imageLoadingView()->isAnimating()) << "turning from the start";
        }
        // Across every layout the title keeps three lines and bold 15, and the date uses system
        // 10.
        EXPECT_EQ(cell->titleLabel()->numberOfLines(), 3);
        EXPECT_EQ(cell->titleLabel()->font(), Font::boldSystemFontOfSize(15));
        EXPECT_EQ(cell->dateLabel()->font(), Font::systemFontOfSize(10));
    }
}

// setTemplate renames the cell, but the layout and subviews stay as first built. Picture calls on
// a cell with no image view must do nothing harmful.
TEST_F(ArticleTableViewCellTest, AReusedCellKeepsItsFirstLayout) {
    auto cell = cellWithTemplate("blog-list");
    cell->setTemplate("blogg");
    EXPECT_EQ(cell->cellTemplate(), "blogg");
    EXPECT_EQ(cell->layout(), ArticleTableViewCell::Layout::BlogList);
    EXPECT_FALSE(cell->imgView());
    cell->setImage(Image::named("placeholder.png"));  // nowhere to show it: no harm
    cell->startAnimating();
    cell->removeImage();

    // The date line follows the new name, though: it is a blog template now.
    cell->setArticle(articleNamed("Bystyret sa ja", "Politikk"));
    // The category prefix is chosen from the current template name when setArticle runs, not from
    // the layout.
    EXPECT_EQ(cell->dateLabel()->text(), "Politikk, 30 minutes ago");
}

// Only "blogg" and "blogg-list" prefix the category; "default" and "blog-list" show the age alone.
// An empty or absent category also gives the age alone.
TEST_F(ArticleTableViewCellTest, BlogTemplatesPutTheCategoryBeforeTheAge) {
    struct Case {
        const char* cellTemplate;
        std::optional<std::string> category;
        const char* dateLine;
    };
    const Case cases[] = {
        // An empty category leaves no comma behind.
        {"blogg", "Politikk", "Politikk, 30 minutes ago"}, {"blogg-list", "", "30 minutes ago"},
        {"blogg", std::nullopt, "30 minutes ago"},         {"default", "Politikk", "30 minutes ago"},
        {"blog-list", "Politikk", "30 minutes ago"},
    };
    for (const Case& c : cases) {
        auto cell = cellWithTemplate(c.cellTemplate);
        cell->setArticle(articleNamed("Bystyret sa ja", c.category));
        EXPECT_EQ(cell->dateLabel()->text(), c.dateLine) << c.cellTemplate;
        EXPECT_EQ(cell->titleLabel()->text(), "Bystyret sa ja");
    }
}

TEST_F(ArticleTableViewCellTest, TheTitleLabelFitsItsTextInTheTemplatesWidth) {
    const std::string longTitle =
        "Kommunestyret i Morvik vedtok i kveld et budsjett som gir skolene og eldreomsorgen mer enn noen gang før";
    double line = TextMeasurement::lineHeight({true, 15});
    struct Case {
        const char* cellTemplate;
        std::string title;
        double width;
    };
    // The widths are those the title is measured at: 155 for the wide layout, 270 for blogg and
    // 260 for blog-list.
    for (const Case& c : {Case{"default", "Kort", 155}, Case{"default", longTitle, 155}, Case{"blogg", longTitle, 270},
                          Case{"blog-list", longTitle, 260}}) {
        SCOPED_TRACE(std::string(c.cellTemplate) + ": " + c.title);
        auto cell = cellWithTemplate(c.cellTemplate);
        Rect before = cell->titleLabel()->frame();
        cell->setArticle(articleNamed(c.title));
        Rect after = cell->titleLabel()->frame();
        auto measured = TextMeasurement::sizeWithFont(c.title, {true, 15}, c.width, 60, LineBreakMode::TailTruncation);
        // setArticle sets the height to the text measured in bold 15 at that width, capped at 60
        // high with tail truncation, plus 5. The 60 cap is why the height can never exceed 65.
        EXPECT_EQ(after.height(), measured.height + 5);
        EXPECT_LE(after.height(), 65);
        // Even a one-word title gets a full line: the line height rounded up, plus the 5.
        EXPECT_GE(after.height(), std::ceil(line) + 5);
        // Only the height changes; the origin and width stay those of the template's frame.
        EXPECT_EQ(after.origin, before.origin);
        EXPECT_EQ(after.width(), before.width());
    }
    // The wide layout needs more lines for the same title than the blog layouts.
    const std::string middling = "Kommunestyret i Morvik vedtok budsjettet i kveld";
    auto wide = cellWithTemplate("default");
    auto blog = cellWithTemplate("blogg");
    wide->setArticle(articleNamed(middling));
    blog->setArticle(articleNamed(middling));
    // The wide title is 155 wide against 270 in the blog layout, so the same text wraps onto more
    // lines.
    EXPECT_GT(wide->titleLabel()->frame().height(), blog->titleLabel()->frame().height());

    auto untitled = cellWithTemplate("default");
    untitled->setArticle(articleNamed(""));
    // An empty title measures zero height, leaving only the 5 of padding.
    EXPECT_EQ(untitled->titleLabel()->frame().height(), 5);
}

TEST_F(ArticleTableViewCellTest, ArticleAndClipCellsShowTheRowPreparedFromTheirRecord) {
    Article article = articleNamed("Bystyret sa ja", "Politikk");
    article.imageURLString = "http://static.vela.test/blogg/morvik/77100_122x90.jpg";
    // forArticle applies the template's category rule to the subtitle, so "blogg-list" gets the
    // prefix and "default" does not.
    StoryCellRow row = StoryCellRow::forArticle(article, "blogg-list", "3 minutes ago");
    EXPECT_EQ(row.title, "Bystyret sa ja");
    EXPECT_EQ(row.subtitle, "Politikk, 3 minutes ago");
    EXPECT_EQ(row.pictureAddress, article.imageURLString);
    EXPECT_EQ(StoryCellRow::forArticle(article, "default", "3 minutes ago").subtitle, "3 minutes ago");

    auto articleCell = cellWithTemplate("default");
    // setRow shows the subtitle as the row has it, so even a "default" cell shows the category.
    articleCell->setRow(row);
    EXPECT_EQ(articleCell->titleLabel()->text(), "Bystyret sa ja");
    EXPECT_EQ(articleCell->dateLabel()->text(), "Politikk, 3 minutes ago")
        << "the row as prepared, whatever the template";
    EXPECT_EQ(articleCell->imgUrl(), article.imageURLString);

    // A clip's row is its age; the cell reads it with its own formatters.
    Video clip;
    clip.title = "Nordlys over Morvik";
    clip.date = publishedAgo(30 * 60);
    clip.category = "Natur";
    clip.imageURLString = "http://static.vela.test/video/morvik/100042_246x138.jpg";
    auto clipCell = std::make_shared<VideoTableViewCell>(TableViewCell::Style::Value1, "VideoCell", Value());
    // setVideo forms the clip's date line from its date with the cell's own formatters; the
    // category "Natur" is not expected on it.
    clipCell->setVideo(clip);
    EXPECT_EQ(clipCell->titleLabel()->text(), "Nordlys over Morvik");
    EXPECT_EQ(clipCell->dateLabel()->text(), "30 minutes ago");
    EXPECT_EQ(clipCell->imgUrl(), clip.imageURLString);
    Rect fitted = clipCell->titleLabel()->frame();
    // A row with an empty title and picture address shrinks the title to the 5 of padding and
    // clears imgUrl.
    clipCell->setRow(StoryCellRow{"", "I dag", ""});
    EXPECT_EQ(clipCell->dateLabel()->text(), "I dag");
    EXPECT_EQ(clipCell->titleLabel()->frame().height(), 5) << "no title, no lines";
    EXPECT_GT(fitted.height(), 5);
    EXPECT_EQ(clipCell->imgUrl(), "");
}

TEST_F(ArticleTableViewCellTest, APictureStopsTheSpinnerAndTheAddressIsKept) {
    auto cell = cellWithTemplate("default");
    Article article = articleNamed("Med bilde");
    article.imageURLString = "http://static.vela.test/blogg/morvik/77100_122x90.jpg";
    cell->setArticle(article);
    EXPECT_EQ(cell->imgUrl(), article.imageURLString);
    // The spinner turns from construction, and setArticle leaves it turning until a picture
    // arrives.
    ASSERT_TRUE(cell->imageLoadingView()->isAnimating());

    auto picture = Image::named("placeholder.png");
    // Setting the picture shows it and stops the spinner; removeImage then empties the image view.
    cell->setImage(picture);
    EXPECT_EQ(cell->imgView()->image(), picture);
    EXPECT_FALSE(cell->imageLoadingView()->isAnimating());
    cell->removeImage();
    EXPECT_FALSE(cell->imgView()->image());
}

TEST_F(ArticleTableViewCellTest, TheModulesHighlightColourBacksASelectedCell) {
    auto cell = cellWithTemplate("blogg");
    ASSERT_TRUE(cell->selectedBackgroundView());
    // The colour is the dictionary's highlightRed, highlightGreen and highlightBlue (0, 102, 204),
    // each divided by 255.
    EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), Color(0, 102 / 255.0, 204 / 255.0));
    // Selecting the cell highlights both labels.
    cell->setSelected(true, false);
    EXPECT_TRUE(cell->titleLabel()->isHighlighted());
    EXPECT_TRUE(cell->dateLabel()->isHighlighted());

    Value plain = article_test::blogDefines();
    // Without highlightRed no selected background view is made.
    plain.remove("highlightRed");
    EXPECT_FALSE(cellWithTemplate("blogg", plain)->selectedBackgroundView()) << "the platform's own look";
}

}  // namespace
