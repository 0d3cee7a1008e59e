// The Blog tab of the launched application against the newsroom's own
// content: the front page, a category, a search, and the next start served
// from the cache.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Classes/blog/ArticleListViewController.h"
#include "Classes/blog/ArticleRootViewController.h"
#include "Classes/shell/LaunchedApplication.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PresentedAlerts.h"

using namespace platform;
using ::testing::HasSubstr;

namespace {

// Fixture for the Blog tab. LaunchedApplicationTest supplies launch, relaunch, settle, screen, app
// and server as they are used here.
class BlogTabTest : public LaunchedApplicationTest {
protected:
    // Reaches Blog through the More tab's list, then lets the work that follows the taps finish. A
    // failed ASSERT here returns only from this helper, so the test goes on and fails at its next
    // check.
    void openBlog() {
        ASSERT_TRUE(Interaction::selectTab("More"));
        ASSERT_TRUE(Interaction::selectMoreRow("Blog"));
        settle();
    }
    // Counts only the GET requests the newsroom has recorded for the front-page XML since its last
    // clearRequests. Requests with other methods to the same path add nothing.
    int frontPageGets() {
        int gets = 0;
        for (const auto& request : server->requestsFor("blogg.vela.test", "/morvik/forside.xml")) {
            gets += request.method == "GET" ? 1 : 0;
        }
        return gets;
    }
};

TEST_F(BlogTabTest, TheFrontPageComesFromTheNewsroomAndThenFromTheCache) {
    launch();
    openBlog();
    EXPECT_EQ(frontPageGets(), 1);
    std::string shown = screen();
    EXPECT_THAT(shown, HasSubstr("navigation bar \"Blog\""));
    EXPECT_THAT(shown, HasSubstr("  section \"Siste fra bloggen\"\n"
                                 "    row \"Budsjettet for Grønnes er vedtatt\" \"Politikk, 4. September\"\n"));
    EXPECT_THAT(shown, HasSubstr("  section \"Categories\"\n    row \"Politikk\" >\n"));
    auto root = app->blogListViewController();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->frontPage().categories().count(), 4u);

    // Clearing before the relaunch means the later count covers the second start alone. A zero
    // then means that start asked for nothing.
    server->clearRequests();
    relaunch();
    openBlog();
    EXPECT_EQ(frontPageGets(), 0) << "younger than rootObjectMaxAge: not asked for";
    EXPECT_TRUE(app->blogListViewController()->frontPage().isFromCache());
    // Comparing the whole screen text shows the cached front page renders exactly as the fetched
    // one did.
    EXPECT_EQ(screen(), shown);
}

TEST_F(BlogTabTest, WithTheNewsroomDownTheStoredFrontPageStays) {
    launch();
    openBlog();
    // The down route is installed only after the first load succeeded, so only the refresh meets
    // an unanswering server.
    server->setFault(newsroom::Route{"blogg.vela.test", "/morvik/forside.xml"}, newsroom::Fault::down());
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Refresh"));
    settle();
    std::string shown = screen();
    EXPECT_THAT(shown, HasSubstr("alert \"Error loading content\": \"The server is not responding. Please try again "
                                 "later.\" [OK]"));
    EXPECT_THAT(shown, HasSubstr("row \"Budsjettet for Grønnes er vedtatt\""));

    relaunch();
    openBlog();
    // After the failed refresh and a relaunch, the cached page still has its three headlines, so
    // the failure neither replaced nor erased what was stored.
    EXPECT_TRUE(app->blogListViewController()->frontPage().isFromCache()) << "nothing stored was lost";
    EXPECT_EQ(app->blogListViewController()->frontPage().headlines().count(), 3u);
}

TEST_F(BlogTabTest, ACategoryAndASearchListTheNewsroomsPosts) {
    launch();
    openBlog();
    ASSERT_TRUE(Interaction::tapRowWithText("Kultur"));
    settle();
    // The cast gives null if tapping the category pushed no article list, and the ASSERT then ends
    // the test.
    auto list = std::dynamic_pointer_cast<ArticleListViewController>(Interaction::visibleViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->articleItems().size(), 30u);
    EXPECT_THAT(screen(), HasSubstr("row \"Kinoen i Åsen får nytt lerret\" \"4. September\" >"));

    ASSERT_TRUE(Interaction::tapBackButton());
    settle();
    auto root = app->blogListViewController();
    ASSERT_TRUE(Interaction::type(root->searchBar(), "grønnes if"));
    ASSERT_TRUE(Interaction::pressReturn(root->searchBar()));
    settle();
    auto found = std::dynamic_pointer_cast<ArticleListViewController>(Interaction::visibleViewController());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title(), "Search: grønnes if");
    ASSERT_GE(found->articleItems().size(), 2u);
    for (const auto& story : found->articleItems()) {
        // The query is lower case, yet each story's title and summary joined by a space must
        // contain the capitalised words.
        EXPECT_THAT(story->title + " " + story->summary, HasSubstr("Grønnes IF"));
    }
}

}  // namespace
