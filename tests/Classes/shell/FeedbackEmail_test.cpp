/*
 * Drives the launched application through the More list's Feedback row into the mail composer. It
 * checks what happens after sending or cancelling: which tab is selected, which alert appears,
 * what lands in the outbox, and the analytics event. A last test checks that a Facebook sign-in
 * address reaching the application delegate leaves the token with the sharer and in the stored
 * defaults.
 */
#include <gtest/gtest.h>

#include "Classes/shell/CustomTabBarController.h"
#include "LaunchedApplication.h"
#include "newsroom/src/AnalyticsCollector.h"
#include "platform/ui/Application.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/Outbox.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/Window.h"
#include "shareModule/ShareViewController.h"
#include "social/Facebook.h"
#include "tracker/GANTracker.h"

using namespace platform;

class FeedbackEmailTest : public LaunchedApplicationTest {
protected:
    std::shared_ptr<MailComposeViewController> composerOnScreen() const {
        // Null unless the window's top view controller is a mail composer.
        return std::dynamic_pointer_cast<MailComposeViewController>(app->window()->topViewController());
    }
};

TEST_F(FeedbackEmailTest, SendingTheFeedbackReturnsToTheTabUsedBeforeAndIsCountedAsAnEvent) {
    launch();
    // Choosing Video first makes it the tab used before Feedback, so the test can check the return
    // to it.
    ASSERT_TRUE(Interaction::selectTab("Video"));
    ASSERT_TRUE(Interaction::selectTab("More"));
    ASSERT_TRUE(Interaction::selectMoreRow("Feedback"));
    auto composer = composerOnScreen();
    ASSERT_TRUE(composer) << screen();
    // The body must begin with ten newline characters.
    EXPECT_EQ(composer->message().body.substr(0, 10), std::string(10, '\n')) << "ten empty lines to write in";
    ASSERT_TRUE(Interaction::type(composer->bodyView(), "Flott app!"));
    ASSERT_TRUE(composer->send());
    settle();

    EXPECT_FALSE(composerOnScreen()) << "no new feedback e-mail opens on its own";
    EXPECT_EQ(selectedTabIdentifier(), "videoNavigationController");
    EXPECT_NE(tabBarLine().find("[Video]"), std::string::npos) << screen();
    // Sending shows an alert that needs OK, and the message lands as one file in the outbox.
    ASSERT_TRUE(Interaction::pressAlertButton("OK"));
    EXPECT_EQ(Outbox::files(Outbox::outboxDirectory()).size(), 1u);

    // Dispatching the tracker and settling delivers the queued events to the newsroom's analytics
    // collector, where the last one must be Feedback_sent.
    GANTracker::sharedTracker()->dispatch();
    settle();
    auto events = server.services().analytics->events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().category, "Feedback_sent");
}

TEST_F(FeedbackEmailTest, CancellingTheFeedbackAlsoLeavesTheFeedbackTab) {
    launch();
    ASSERT_TRUE(Interaction::selectTab("More"));
    ASSERT_TRUE(Interaction::selectMoreRow("Feedback"));
    auto composer = composerOnScreen();
    ASSERT_TRUE(composer);
    ASSERT_TRUE(composer->cancel());
    settle();
    EXPECT_FALSE(composerOnScreen());
    // No tab was chosen before Feedback here, so the article tab selected at launch comes back.
    EXPECT_EQ(selectedTabIdentifier(), "articleNavigationController");
    EXPECT_TRUE(PresentedAlerts::all().empty()) << "a cancelled e-mail says nothing";
}

TEST_F(FeedbackEmailTest, TheFacebookSignInComesBackThroughTheApplicationDelegate) {
    launch();
    auto facebook = ShareViewController::sharedShareViewController()->theFacebook();
    // An ordinary web address is not one the delegate handles, so it answers false.
    EXPECT_FALSE(app->handleOpenURL(*Application::sharedApplication(), "http://m.vela.test/"));
    EXPECT_TRUE(app->handleOpenURL(*Application::sharedApplication(),
                                   "fb140000000000001://authorize#access_token=AAAtest&expires_in=3600"));
    EXPECT_EQ(facebook->accessToken(), "AAAtest");
    // storedValue reads the defaults file on disk, so this shows the token was written out, not
    // only held in memory.
    EXPECT_EQ(storedValue("FBAccessTokenKey"), Value("AAAtest")) << "the sharer keeps the login";
    // The sharer then opens the feed dialog over the window.
    settle();
}
