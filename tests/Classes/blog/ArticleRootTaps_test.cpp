/*
 * Tests what tapping and typing on the Blog front page opens: a headline row, a category row, the
 * search field, and the thumbnails of the headline rows. Each test publishes a front-page document
 * to the test server, shows an ArticleRootViewController through the fixture, acts through
 * Interaction, and calls settle() before it inspects the navigation stack. Headline taps land on a
 * RecordedArticlePage because the fixture's SetUp installs a page maker that records the
 * ArticlePageArguments it is given. The last test shows a new controller after the first one, so
 * that it can check a thumbnail already kept on disk is not requested again.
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

// What the front page opens: a headline's page, a category's list, the
// search answer; and its thumbnails.

namespace {

TEST_F(ArticleRootViewControllerTest, AHeadlineOpensItsPageWithTheRewrittenLink) {
    // Row 1 has the non-numeric guid "x77", the template "blogg-list" and the category "Kultur",
    // so the loop can compare it with row 0 on the page id and on the item category.
    publish(frontPage("Siste fra bloggen",
                      {{"Budsjettet", "77100", "blogg"}, {"Museet", "x77", "blogg-list", "Kultur"}}, twoCategories));
    Value defines = blogDefines();
    Value rules = Value::array();
    rules.append(Value{{"search", "http://blogg.vela.test/"}, {"replace", "http://m.vela.test/blogg/"}});
    rules.append(Value{{"search", "m.vela.test/blogg/morvik/"}, {"replace", "m.vela.test/b/"}});
    defines.set("URLRewriteRules", rules);
    auto root = showFrontPage(defines);

    struct Case {
        int row;
        std::string url;
        Value pageId;
        std::string itemCategory;
    };
    // Row 0's numeric guid gives pageId 77100, while "x77" gives an empty Value. Only the "blogg"
    // template carries the category through, so the "blogg-list" row passes "" even though its
    // category is "Kultur".
    for (const Case& c : {Case{0, "http://m.vela.test/b/77100.html?wf=iphoneApp", Value(77100), "Politikk"},
                          Case{1, "http://m.vela.test/b/x77.html?wf=iphoneApp", Value(), ""}}) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(Interaction::tapRow(root->tableView(), {0, c.row}));
        settle();
        // A failed cast means the tap opened something other than the recorded page that the
        // fixture's page maker builds.
        auto page = std::dynamic_pointer_cast<RecordedArticlePage>(navigation->topViewController());
        ASSERT_TRUE(page);
        const ArticlePageArguments& arguments = page->arguments();
        EXPECT_EQ(arguments.url, c.url) << "the second rule rewrites what the first put in";
        EXPECT_EQ(arguments.articleAtIndex, c.row);
        EXPECT_EQ(arguments.articleList, root->headlineItems()) << "the page turns through the headlines";
        EXPECT_EQ(arguments.pageId, c.pageId);
        EXPECT_EQ(arguments.category, "Siste fra bloggen");
        EXPECT_EQ(arguments.itemCategory, c.itemCategory) << "only the template named by \"templateName\"";
        EXPECT_EQ(root->navigationItem()->backBarButtonItem()->title(), "Siste fra bloggen");
        // Popping brings the front page back to the top, so the next case's tap starts from the
        // same screen.
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ArticleRootViewControllerTest, ACategoryOpensItsList) {
    publish(frontPage("Siste", twoHeadlines, {{"Politikk", "", "blogg-list"}, {"Kultur", "", ""}}));
    auto root = showFrontPage();
    // Index path {1, 1} is the second row of the categories section, "Kultur", whose template is
    // empty.
    ASSERT_TRUE(Interaction::tapRow(root->tableView(), {1, 1}));
    settle();
    auto list = std::dynamic_pointer_cast<ArticleListViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->url(), "http://blogg.vela.test/morvik/kategori/Kultur.rss");
    EXPECT_EQ(list->localTitle(), "Kultur");
    // An empty template is passed on as a present empty string, not as std::nullopt.
    EXPECT_EQ(list->listTemplate(), std::optional<std::string>(""));
    // The back title is the module's "Blog" here, whereas a headline tap uses the headline header
    // instead.
    EXPECT_EQ(root->navigationItem()->backBarButtonItem()->title(), "Blog");
}

TEST_F(ArticleRootViewControllerTest, TheSearchFieldOpensAListOfTheArticleAPIsAnswer) {
    publish(frontPage("Siste", twoHeadlines, twoCategories));
    auto root = showFrontPage();
    auto field = root->searchBar();
    ASSERT_TRUE(field);
    ASSERT_TRUE(Interaction::type(field, "smør brød"));
    ASSERT_TRUE(Interaction::pressReturn(field));
    settle();

    auto list = std::dynamic_pointer_cast<ArticleListViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    // The typed words go into the search parameter percent-encoded, with ø as %F8 and the space as
    // %20, followed by a fixed first page of start=0 and count=25.
    EXPECT_EQ(list->url(), "http://api.vela.test/articles/morvik/?search=sm%F8r%20br%F8d&start=0&count=25&images=e");
    EXPECT_EQ(list->title(), "Search: smør brød");
    EXPECT_EQ(list->cellTemplate(), "blog");
    // Exactly one request must have reached the article API, so opening the list does not fetch
    // the search twice.
    auto asked = server->requestsFor("api.vela.test", "/articles/morvik/");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].query, "search=sm%F8r%20br%F8d&start=0&count=25&images=e");
    // After return the field is emptied and gives up the keyboard.
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(root->navigationItem()->backBarButtonItem()->title(), "Blog");

    navigation->popViewControllerAnimated(false);
    settle();
    // After the pop the table is scrolled 44 points down, which hides the search field above the
    // first section.
    EXPECT_EQ(root->tableView()->contentOffset().y, 44) << "the field is just out of view";

    field->becomeFirstResponder();
    field->insertText("avbrutt");
    // Cancelling clears the typed text and dismisses the keyboard without pushing a list, so the
    // root stays on top.
    root->searchBarCancelButtonClicked();
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(ArticleRootViewControllerTest, HeadlineThumbnailsAreFetchedOnceAndStored) {
    // The static host serves the 4 by 4 image from pictureBytes(), which is why the cell's image
    // is expected to be 4 pixels wide.
    server.writeDocument("static.vela.test", "/bilder/77100.png", pictureBytes());
    publish(frontPage("Siste",
                      {{"Med bilde", "77100", "blogg", "Politikk", "http://static.vela.test/bilder/77100.png"},
                       {"Uten bilde", "77101", "default"}},
                      twoCategories));
    auto root = showFrontPage();
    auto withPicture = std::dynamic_pointer_cast<ArticleTableViewCell>(
        root->tableView()->cellForRowAtIndexPath({0, 0}));
    auto withoutPicture = std::dynamic_pointer_cast<ArticleTableViewCell>(
        root->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(withPicture && withoutPicture);
    ASSERT_TRUE(withPicture->imgView()->image());
    EXPECT_EQ(withPicture->imgView()->image()->pixelWidth(), 4);
    EXPECT_FALSE(withPicture->imageLoadingView()->isAnimating());
    // A headline without an enclosure shows the bundled "placeholder.png" and causes no request.
    EXPECT_EQ(withoutPicture->imgView()->image()->name(), "placeholder.png");
    EXPECT_EQ(getsOf("static.vela.test", "/bilder/77100.png"), 1);
    EXPECT_TRUE(FileManager::fileExists(home.documentsDirectory() + "/Blog/77100.png"));

    // Reloading the table reuses the picture already held by the headline record, so the GET count
    // stays at 1.
    root->tableView()->reloadData();
    settle();
    EXPECT_EQ(getsOf("static.vela.test", "/bilder/77100.png"), 1) << "the record keeps its picture";

    // A fresh controller reads the thumbnail from Documents/Blog instead of asking the static
    // host.
    auto again = showFrontPageAgain();
    ASSERT_FALSE(again->headlineItems().empty());
    EXPECT_TRUE(again->headlineItems()[0]->image) << "read from the module's folder";
    EXPECT_EQ(getsOf("static.vela.test", "/bilder/77100.png"), 1);
}

}  // namespace
