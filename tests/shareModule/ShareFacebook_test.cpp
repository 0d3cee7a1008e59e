#include <gtest/gtest.h>

#include "ShareFixture.h"
#include "newsroom/src/FacebookService.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/WebView.h"
#include "social/FBDialog.h"
#include "social/Facebook.h"
#include "social/FormEncoding.h"
#include "social/OAuthSignature.h"

using namespace platform;

namespace {

// Returns the newest FBDialog in the view tree, or null when none is showing. Tests use it both to
// get the current dialog and to check that every dialog has closed.
std::shared_ptr<FBDialog> dialogOnScreen() {
    auto dialogs = ViewFinder::viewsOfClass<FBDialog>();
    return dialogs.empty() ? nullptr : dialogs.back();
}

}  // namespace

class ShareFacebookTest : public ShareTest {
protected:
    // Brings up the choice alert with a null sender and picks Facebook. settle lets whichever
    // dialog comes next appear.
    void chooseFacebook() {
        share->share(nullptr);
        ASSERT_TRUE(Interaction::pressAlertButton("Facebook"));
        settle();
    }
};

TEST_F(ShareFacebookTest, TheFirstShareSignsInKeepsTheLoginAndOpensTheFeedDialog) {
    shareArticle();
    chooseFacebook();
    auto login = dialogOnScreen();
    ASSERT_TRUE(login) << "the sign-in dialog";
    EXPECT_NE(login->webView()->URL().find("/dialog/oauth?client_id=140000000000001"), std::string::npos);
    ASSERT_TRUE(login->webView()->submitForm("signin", Value{{"email", "leser@morvik.test"}, {"pass", "hemmelig"}}));
    settle();

    // The token kept by the client and the one saved in user defaults must match and must not be
    // empty.
    EXPECT_EQ(stored("FBAccessTokenKey").string(), share->theFacebook()->accessToken());
    EXPECT_FALSE(share->theFacebook()->accessToken().empty());
    EXPECT_EQ(stored("FBExpirationDateKey"), Value(Clock::now().addingTimeInterval(5184000)));

    auto feed = dialogOnScreen();
    ASSERT_TRUE(feed) << "the feed dialog follows the sign-in";
    // The feed dialog's query is split into parameters so that each article field can be compared
    // on its own.
    auto parameters = OAuthSignature::queryParameters(feed->URL());
    EXPECT_NE(feed->URL().find("/dialog/feed?"), std::string::npos);
    EXPECT_EQ(FormEncoding::value(parameters, "app_id"), "140000000000001");
    EXPECT_EQ(FormEncoding::value(parameters, "link"), "http://vela.link/a/1");
    EXPECT_EQ(FormEncoding::value(parameters, "picture"), "http://static.vela.test/nyheter/bilder/1001.jpg");
    EXPECT_EQ(FormEncoding::value(parameters, "name"), "Ferja er innstilt");
    // As in the e-mail body, the description arrives without the fixture's leading space and
    // trailing newline.
    EXPECT_EQ(FormEncoding::value(parameters, "description"), "Ferja mellom Morvik og Holm går ikke i dag.");
    // The page view is expected before anything is posted, which shows that it is counted when the
    // dialog opens.
    EXPECT_EQ(dispatchedPageviews(),
              std::vector<std::string>{"/splash/share/facebook/Nyheter/id/1001%20-%20Ferja%20er%20innstilt"})
        << "reported when the dialog opens";

    ASSERT_TRUE(feed->webView()->submitForm("feed", Value{{"message", "Se her"}}));
    settle();
    auto posts = server.services().facebook->posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].name, "Ferja er innstilt");
    EXPECT_EQ(posts[0].link, "http://vela.link/a/1");
    EXPECT_FALSE(dialogOnScreen());
}

// The post is sent and the service cannot be reached: the dialog closes as
// after a post, so the reader must hear that nothing was posted.
TEST_F(ShareFacebookTest, APostThatDidNotReachTheServiceIsReported) {
    // The same flow is run against the service being down and against a server error.
    const newsroom::Fault faults[] = {newsroom::Fault::down(), newsroom::Fault::serverError()};
    for (const newsroom::Fault& fault : faults) {
        shareArticle();
        chooseFacebook();
        // Only the first pass needs to sign in. After that the stored login leads straight to the
        // feed dialog.
        if (auto login = dialogOnScreen(); login && login->URL().find("/dialog/oauth?") != std::string::npos) {
            ASSERT_TRUE(
                login->webView()->submitForm("signin", Value{{"email", "leser@morvik.test"}, {"pass", "hemmelig"}}));
            settle();
        }
        auto feed = dialogOnScreen();
        ASSERT_TRUE(feed);
        // The fault is set only once the feed dialog is open, so that just the post hits it. It is
        // cleared after settle so the next pass starts normally.
        server->setFault(newsroom::Route::parse("graph.facebook.test/*"), fault);
        feed->webView()->submitForm("feed", Value{{"message", "Se her"}});
        settle();
        server->clearFaults();
        EXPECT_FALSE(dialogOnScreen());
        EXPECT_EQ(alertLine(), ": An error occurred.\n Post was not sent [OK]");
        EXPECT_TRUE(server.services().facebook->posts().empty());
        // The error alert is dismissed so the next pass begins with no alert on screen.
        ASSERT_TRUE(Interaction::pressAlertButton("OK"));
    }
}

TEST_F(ShareFacebookTest, AStoredLoginGoesStraightToTheFeedDialogEvenInANewProcess) {
    shareArticle();
    chooseFacebook();
    ASSERT_TRUE(
        dialogOnScreen()->webView()->submitForm("signin", Value{{"email", "leser@morvik.test"}, {"pass", "hemmelig"}}));
    settle();
    dialogOnScreen()->cancel();

    // Dropping the client and restarting the home leaves user defaults as the only source of the
    // login.
    share->setTheFacebook(nullptr);  // as after a restart: the client knows nothing
    home.restart();
    chooseFacebook();
    auto feed = dialogOnScreen();
    ASSERT_TRUE(feed);
    EXPECT_NE(feed->URL().find("/dialog/feed?"), std::string::npos) << "no sign-in this time";
    EXPECT_NE(feed->webView()->currentHTML().find("Ferja er innstilt"), std::string::npos);
}

TEST_F(ShareFacebookTest, AnExpiredLoginSignsInAgainAndARefusedSignInShowsNothing) {
    // The stored token expired 60 seconds before now, so the sharer must ask for sign-in instead
    // of using it.
    UserDefaults::standardUserDefaults()->setString("AAAgammel", "FBAccessTokenKey");
    UserDefaults::standardUserDefaults()->setDate(Clock::now().addingTimeInterval(-60), "FBExpirationDateKey");
    shareArticle();
    chooseFacebook();
    auto login = dialogOnScreen();
    ASSERT_TRUE(login);
    EXPECT_NE(login->URL().find("/dialog/oauth?"), std::string::npos);
    ASSERT_TRUE(login->webView()->tapLink("Cancel"));
    settle();
    EXPECT_FALSE(dialogOnScreen());
    // Cancelling the sign-in closes the dialog and produces no alert and no post.
    EXPECT_TRUE(PresentedAlerts::all().empty());
    EXPECT_TRUE(server.services().facebook->posts().empty());
}

// The kept login looks valid to the phone; the service says it is not. The
// first tap after that shows the sign-in, and the post follows it.
TEST_F(ShareFacebookTest, ASessionTheServiceEndedIsForgottenAndTheSignInShowsAtOnce) {
    shareArticle();
    chooseFacebook();
    ASSERT_TRUE(
        dialogOnScreen()->webView()->submitForm("signin", Value{{"email", "leser@morvik.test"}, {"pass", "hemmelig"}}));
    settle();
    dialogOnScreen()->cancel();
    server.services().facebook->revokeTokens();

    chooseFacebook();
    // Both stored keys are removed during the first tap, and the sign-in dialog appears in that
    // same tap.
    EXPECT_TRUE(stored("FBAccessTokenKey").isNone());
    EXPECT_TRUE(stored("FBExpirationDateKey").isNone());
    auto login = dialogOnScreen();
    ASSERT_TRUE(login) << "the sign-in, at the first tap";
    EXPECT_NE(login->URL().find("/dialog/oauth?"), std::string::npos);
    ASSERT_TRUE(login->webView()->submitForm("signin", Value{{"email", "leser@morvik.test"}, {"pass", "hemmelig"}}));
    settle();
    auto feed = dialogOnScreen();
    ASSERT_TRUE(feed);
    ASSERT_TRUE(feed->webView()->submitForm("feed", Value{{"message", "Igjen"}}));
    settle();
    EXPECT_EQ(server.services().facebook->posts().size(), 1u);
    EXPECT_TRUE(PresentedAlerts::all().empty());

    // These delegate calls write to user defaults directly: an extended token replaces both keys,
    // and logging out removes the token key.
    share->fbDidExtendToken("AAAny", Date(1'400'000'000));
    EXPECT_EQ(stored("FBAccessTokenKey"), Value("AAAny"));
    EXPECT_EQ(stored("FBExpirationDateKey"), Value(Date(1'400'000'000)));
    share->fbDidLogout();
    EXPECT_TRUE(stored("FBAccessTokenKey").isNone());
}
