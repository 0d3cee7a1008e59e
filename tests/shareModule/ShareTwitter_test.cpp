/*
 * Tests sharing to Twitter from the share screen against a newsroom test server whose routes can
 * be made to fail or to hold their answers. The fixture follows the reader's path: open the
 * channel chooser, pick Twitter, sign in on the sign-in controller's web page, then write in the
 * composer presented inside a navigation controller. Sign-in state lives in stored settings, read
 * back with stored(). settle() lets pending network work and page loads finish before the next
 * check. Alerts are compared as one line of title, message and buttons.
 */
#include <gtest/gtest.h>

#include "ShareFixture.h"
#include "newsroom/src/TwitterService.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/WebView.h"
#include "shareModule/TwitterComposerViewController.h"
#include "social/OAuthTwitterController.h"
#include "social/TwitterEngine.h"

using namespace platform;

class ShareTwitterTest : public ShareTest {
protected:
    // The reader picks "Twitter" in the channel chooser.
    void chooseTwitter() {
        share->share(nullptr);
        ASSERT_TRUE(Interaction::pressAlertButton("Twitter"));
    }
    // Null when nothing is presented or when the presented controller is not the sign-in
    // controller.
    std::shared_ptr<OAuthTwitterController> signInScreen() const {
        return std::dynamic_pointer_cast<OAuthTwitterController>(navigations[0]->presentedViewController());
    }
    // The composer counts only as the root of a presented navigation controller; anything else
    // gives null.
    std::shared_ptr<TwitterComposerViewController> composerOnScreen() const {
        auto navigation = std::dynamic_pointer_cast<NavigationController>(navigations[0]->presentedViewController());
        if (!navigation || navigation->viewControllers().empty()) {
            return nullptr;
        }
        return std::dynamic_pointer_cast<TwitterComposerViewController>(navigation->viewControllers().front());
    }
    void signIn() {
        shareArticle();
        chooseTwitter();
        auto screen = signInScreen();
        ASSERT_TRUE(screen) << "the first share asks the reader to sign in";
        // Lets the sign-in page load before the form is submitted. The second settle lets the
        // token exchange that follows the submit finish.
        settle();
        ASSERT_TRUE(
            screen->webView()->submitForm("signin", Value{{"username", "morvikleser"}, {"password", "hemmelig"}}));
        settle();
    }
};

TEST_F(ShareTwitterTest, ASignInKeepsTheAuthorisationButDoesNotOpenTheComposer) {
    signIn();
    EXPECT_FALSE(navigations[0]->presentedViewController()) << "nothing more happens after the sign-in";
    // The authorisation is kept under a key built from the user name, and it holds the token
    // secret.
    EXPECT_EQ(stored("twitterUserName"), Value("morvikleser"));
    EXPECT_NE(stored("morvikleser_twitterAuthData").string().find("oauth_token_secret="), std::string::npos);

    chooseTwitter();
    auto composer = composerOnScreen();
    ASSERT_TRUE(composer) << "the next share goes straight to the composer";
    // The composer opens with the shared article's text and the signed-in name, with the text view
    // ready for typing.
    EXPECT_EQ(composer->textView()->text(), "Ferja er innstilt");
    EXPECT_EQ(composer->userNameItem()->title(), "morvikleser");
    EXPECT_TRUE(composer->textView()->isFirstResponder());
}

TEST_F(ShareTwitterTest, ACancelledSignInClosesTheSignInScreen) {
    shareArticle();
    chooseTwitter();
    ASSERT_TRUE(signInScreen());
    settle();
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Cancel"));
    settle();
    EXPECT_FALSE(navigations[0]->presentedViewController());
    // Cancelling the sign-in stores no user name.
    EXPECT_TRUE(stored("twitterUserName").isNone());
}

// A sign-in that cannot be done says so, whichever part of the service fails.
TEST_F(ShareTwitterTest, ASignInThatFailsIsReportedAndKeepsNothing) {
    struct Case {
        const char* route;
        newsroom::Fault fault;
        bool submits;  // the failure comes after the reader signed in on the page
    } cases[] = {
        {"api.twitter.test/*", newsroom::Fault::down(), false},                         // the request token
        {"twitter.test/*", newsroom::Fault::down(), false},                             // the sign-in page
        {"twitter.test/*", newsroom::Fault::serverError(), false},                      // an error page in its place
        {"api.twitter.test/oauth/access_token", newsroom::Fault::serverError(), true},  // the access token
    };
    // Each case sets one fault, runs the share and checks the outcome. It then dismisses the alert
    // and clears the fault, so the next case starts with no fault and no alert.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        server->setFault(newsroom::Route::parse(c.route), c.fault);
        shareArticle();
        chooseTwitter();
        // A page that fails may close the sign-in before it is looked at:
        // what counts is where the reader ends.
        auto screen = signInScreen();
        settle();
        // Only the access-token case reaches a page the reader can fill in. In the other cases the
        // failure comes before the form can be used.
        if (c.submits) {
            ASSERT_TRUE(screen);
            ASSERT_TRUE(
                screen->webView()->submitForm("signin", Value{{"username", "morvikleser"}, {"password", "hemmelig"}}));
            settle();
        }
        EXPECT_FALSE(navigations[0]->presentedViewController()) << "no blank sign-in screen stays";
        // The same message is expected whichever step failed.
        EXPECT_EQ(alertLine(), ": Twitter sign-in failed. Please try again later. [OK]");
        EXPECT_TRUE(stored("twitterUserName").isNone()) << "nobody is signed in";
        ASSERT_TRUE(Interaction::pressAlertButton("OK"));
        server->clearFaults();
    }
}

TEST_F(ShareTwitterTest, TheCounterLeavesRoomForTheShortLinkAndInsertionsStopThere) {
    signIn();
    chooseTwitter();
    auto composer = composerOnScreen();
    ASSERT_TRUE(composer);
    const std::string text = "Ferja er innstilt";
    // The counter shows 119 minus the text's length, so the 17 characters of the article text
    // leave 102.
    EXPECT_EQ(composer->counterItem()->title(), std::to_string(119 - static_cast<int>(text.size())));

    auto textView = composer->textView();
    ASSERT_TRUE(Interaction::type(textView, " i dag"));
    // Typing six more characters brings the counter to 96.
    EXPECT_EQ(composer->counterItem()->title(), std::to_string(119 - static_cast<int>(text.size()) - 6));
    // Of the 200 typed characters, only as many as fit are inserted, so the count stops at exactly
    // 119 and the counter shows 0.
    ASSERT_TRUE(Interaction::type(textView, std::string(200, 'x')));
    EXPECT_EQ(TwitterComposerViewController::characterCount(textView->text()), 119u) << "insertions stop at 119";
    EXPECT_EQ(composer->counterItem()->title(), "0");
    // An insertion past the limit is dropped even when made on the text view directly.
    textView->insertText("y");
    EXPECT_EQ(TwitterComposerViewController::characterCount(textView->text()), 119u);
    // After one deletion the text is 118 characters long and the counter shows 1.
    ASSERT_TRUE(textView->deleteBackward()) << "deleting is always allowed";
    EXPECT_EQ(composer->counterItem()->title(), "1");
    // Each of the two characters takes two bytes in UTF-8, yet only one is taken in to reach 119,
    // so the limit counts characters.
    ASSERT_TRUE(Interaction::type(textView, "æø"));
    EXPECT_EQ(TwitterComposerViewController::characterCount(textView->text()), 119u) << "characters, not bytes";
}

TEST_F(ShareTwitterTest, SendPostsOnceAndCancelWaitsWhilePosting) {
    signIn();
    chooseTwitter();
    ASSERT_TRUE(composerOnScreen());
    // The service holds its answer until the taps below are done.
    const newsroom::Route update{"api.twitter.test", "/1/statuses/update.json"};
    // The held fault keeps the update request waiting until faults are cleared, so the composer
    // stays in its posting state for the taps below.
    server->setFault(update, newsroom::Fault::held());
    share->postTweet();
    // A second post while the first is under way sends nothing more, as the request count at the
    // end shows.
    share->postTweet();
    auto composer = composerOnScreen();
    ASSERT_TRUE(composer) << "the composer shows again while the tweet is sent";
    EXPECT_TRUE(composer->isShowingPostingToolbar());
    EXPECT_NE(ScreenText::describe().find("Posting to Twitter..."), std::string::npos) << ScreenText::describe();
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Send"));
    // Neither Send nor Cancel changes anything while posting: the same composer stays presented.
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Cancel"));
    EXPECT_EQ(composerOnScreen(), composer) << "Cancel does nothing while posting";
    server->clearFaults();
    // Clearing the fault releases the held answer, and settle lets the post finish.
    settle();

    EXPECT_EQ(server->requestsFor("api.twitter.test", "/1/statuses/update.json").size(), 1u) << "posted once";
    auto statuses = server.services().twitter->statuses();
    ASSERT_EQ(statuses.size(), 1u);
    // The tweet is the article text, a space and the short link.
    EXPECT_EQ(statuses[0].text, "Ferja er innstilt http://vela.link/a/1");
    EXPECT_EQ(statuses[0].screenName, "morvikleser");
    EXPECT_FALSE(navigations[0]->presentedViewController());
    EXPECT_EQ(alertLine(), ": Article shared on Twitter [OK]");
    // After a successful post the client engine is released and the composer dismissed. One page
    // view is recorded, carrying the category, the id and the URL-encoded title.
    EXPECT_FALSE(share->engine()) << "the client is dropped";
    EXPECT_EQ(dispatchedPageviews(),
              std::vector<std::string>{"/splash/share/twitter/Nyheter/id/1001%20-%20Ferja%20er%20innstilt"});
}

TEST_F(ShareTwitterTest, ARefusedTweetIsReported) {
    signIn();
    chooseTwitter();
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Send"));
    settle();
    ASSERT_TRUE(Interaction::pressAlertButton("OK"));
    // The same text again is a duplicate for the service.
    chooseTwitter();
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Send"));
    settle();
    // The service refuses the duplicate, which shows as the error alert. The composer closes and
    // only the first status exists.
    EXPECT_EQ(alertLine(), ": An error occurred.\n Post was not sent [OK]");
    EXPECT_FALSE(navigations[0]->presentedViewController());
    EXPECT_EQ(server.services().twitter->statuses().size(), 1u);
}

TEST_F(ShareTwitterTest, AClipSharedFromItsDetailsSaysSo) {
    signIn();
    share->setValuesForSharing("Storm i nord", "Vinden tok taket", "http://vela.link/v/1", "", 100001, "Vær", "Video");
    // Passing the second navigation controller makes it present the composer instead of the first
    // one.
    share->twitterFromVideo(navigations[1]);
    auto navigation = std::dynamic_pointer_cast<NavigationController>(navigations[1]->presentedViewController());
    ASSERT_TRUE(navigation) << "the clip's holder presents the composer";
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Send"));
    settle();
    EXPECT_EQ(alertLine(), ": Video shared on Twitter [OK]");
    // For a clip the alert names a video, and the tweet is the subject followed by the short link.
    EXPECT_EQ(server.services().twitter->statuses().back().text, "Storm i nord http://vela.link/v/1");
}

TEST_F(ShareTwitterTest, LoggingOutForgetsTheAuthorisation) {
    signIn();
    chooseTwitter();
    ASSERT_TRUE(composerOnScreen());
    // Logging out from the composer closes it and removes both the stored user name and the
    // authorisation stored under it. It also clears the name held in memory.
    ASSERT_TRUE(Interaction::tapBarButtonItem(composerOnScreen()->logOutItem()));
    settle();
    EXPECT_FALSE(navigations[0]->presentedViewController());
    EXPECT_TRUE(stored("twitterUserName").isNone());
    EXPECT_TRUE(stored("morvikleser_twitterAuthData").isNone());
    EXPECT_EQ(share->twitterUserName(), "");

    chooseTwitter();
    // With nothing stored, the next Twitter choice goes back to the sign-in screen.
    EXPECT_TRUE(signInScreen()) << "the next share signs in again";
}

TEST_F(ShareTwitterTest, FromSystemFiveOnTheScreensOwnComposerTweets) {
    // With system version 5.0 the choice is handed to the article owner's own composer call. No
    // sign-in screen and no client engine are created.
    Device::currentDevice()->setSystemVersion("5.0");
    shareArticle();
    chooseTwitter();
    EXPECT_EQ(article->calls, std::vector<std::string>{"twitterIOS5"});
    EXPECT_FALSE(navigations[0]->presentedViewController());
    EXPECT_FALSE(share->engine());
}
