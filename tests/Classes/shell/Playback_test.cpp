/*
 * Drives the launched application through clip playback end to end. SetUp pushes a ClipScreen onto
 * the selected tab's navigation controller. Each fixture test then starts playback with
 * playStreamURL, through the shared resolver, or from a notification. It checks where the movie
 * player is presented, the loading overlay, the network indicator, which alert appears, and what
 * the asking screen records in finished and failures. Stream and resolver requests go to a test
 * server; a test that sets faults (held, down, server error) on it clears them itself, so loading
 * and failure follow the test's steps, not timing. The last test builds a VideoLoadingOverlay on
 * its own to check its layout table.
 */
#include <gtest/gtest.h>

#include "Classes/shared/VelaStreamResolver.h"
#include "Classes/shell/CustomTabBarController.h"
#include "Classes/shared/VideoLoadingOverlay.h"
#include "Classes/live/LiveStreamRootViewController.h"
#include "LaunchedApplication.h"
#include "PlaybackScreens.h"
#include "newsroom/src/AnalyticsCollector.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Device.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "tracker/GANTracker.h"

using namespace platform;

namespace {

// Its file name carries the programme id 100001 that the tests pass with it; the resolver tests
// expect the same pattern for id 100002.
const std::string clip = "http://stream.vela.test/klipp/100001.m3u8";
// Clips answer only when the test lets them: what a test sees while a clip
// loads does not depend on how fast the answer is.
const newsroom::Route clips{"stream.vela.test", "/klipp/*"};

// Null when the screen presents nothing or presents a controller that is not a movie player,
// because dynamic_pointer_cast yields null on a type mismatch.
std::shared_ptr<MoviePlayerViewController> playerPresentedBy(const std::shared_ptr<ViewController>& screen) {
    return std::dynamic_pointer_cast<MoviePlayerViewController>(screen->presentedViewController());
}

// Puts the newest alert's title, message and first button into one string, so a single comparison
// checks all three. It returns empty when no alert is shown or the newest one is not an AlertView.
std::string alertLine() {
    auto alerts = PresentedAlerts::all();
    if (alerts.empty()) {
        return "";
    }
    auto alert = std::dynamic_pointer_cast<AlertView>(alerts.back());
    return alert ? alert->title() + ": " + alert->message() + " [" + alert->buttonTitleAtIndex(0) + "]" : "";
}

// The tests expect this on while a clip loads, and off once loading ends, fails or is cancelled.
bool networkActivity() { return Application::sharedApplication()->isNetworkActivityIndicatorVisible(); }

}  // namespace

// Each test starts with the app launched and a ClipScreen titled Klipp on top of the selected tab.
// Playback is presented from that screen, and its finished and failures fields record what the app
// tells it.
class PlaybackTest : public LaunchedApplicationTest {
protected:
    void SetUp() override {
        LaunchedApplicationTest::SetUp();
        launch();
        clipScreen = std::make_shared<ClipScreen>();
        clipScreen->setTitle("Klipp");
        selectedNavigation()->pushViewController(clipScreen, false);
        settle();
        // A fatal assertion in SetUp skips the test body, so no test runs unless the pushed screen
        // really is the app's current view controller.
        ASSERT_EQ(app->currentViewController(), clipScreen);
    }

    // Null if the selected tab holds something other than a navigation controller.
    std::shared_ptr<NavigationController> selectedNavigation() const {
        return std::dynamic_pointer_cast<NavigationController>(app->tabBarController()->selectedViewController());
    }

    // Makes the tracker send what it has queued and lets the run loop deliver it. It then returns
    // the page paths the server's analytics service has received.
    std::vector<std::string> dispatchedPageviews() {
        GANTracker::sharedTracker()->dispatch();
        settle();
        return server.services().analytics->pageviewPaths();
    }

    std::shared_ptr<ClipScreen> clipScreen;
};

TEST_F(PlaybackTest, AClipPlaysFromTheCurrentScreenUnderTheOverlayUntilItHasLoaded) {
    // A held fault keeps the stream from answering, so the overlay, indicator and cancel text can
    // be checked before any data arrives.
    server->setFault(clips, newsroom::Fault::held());
    app->playStreamURL(clip, 100001);
    auto player = playerPresentedBy(clipScreen);
    ASSERT_TRUE(player) << screen();
    EXPECT_EQ(player->moviePlayer()->contentURL(), clip);
    EXPECT_EQ(player->modalTransitionStyle(), MoviePlayerViewController::ModalTransitionStyle::CrossDissolve);
    EXPECT_EQ(app->movieViewController(), player);
    auto overlay = app->playerBackgroundView();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->superview(), player->moviePlayer()->view()) << "the overlay lies on the player";
    EXPECT_TRUE(overlay->isUserInteractionEnabled());
    EXPECT_TRUE(networkActivity());
    // screen() renders the visible text; finding the quoted cancel label shows the overlay's
    // button is really on screen.
    EXPECT_NE(screen().find("\"Tap to cancel\""), std::string::npos) << screen();
    Interaction::settle();
    // Letting the interface settle does not remove the overlay; only the stream's answer does, as
    // the next step shows.
    EXPECT_EQ(overlay->superview(), player->moviePlayer()->view()) << "it stays while the stream has not answered";

    // Clearing the fault lets the first bytes arrive. That removes the overlay, turns the
    // indicator off and starts playback, yet tells the screen nothing until the clip ends.
    server->clearFaults();
    settle();  // the stream's first bytes arrive
    EXPECT_FALSE(overlay->superview());
    EXPECT_FALSE(networkActivity());
    EXPECT_EQ(player->moviePlayer()->playbackState(), MoviePlayerController::PlaybackState::Playing);
    EXPECT_TRUE(clipScreen->finished.empty());

    // In these tests a clip played to its end reports "finished 0" and one closed with Done
    // reports "finished 2".
    player->moviePlayer()->playToEnd();
    settle();
    EXPECT_EQ(clipScreen->finished, std::vector<std::string>{"finished 0"}) << "the screen that asked hears the end";
    EXPECT_FALSE(clipScreen->presentedViewController());
    EXPECT_TRUE(PresentedAlerts::all().empty());
    EXPECT_EQ(clipScreen->failures, 0) << "a clip that played is no failure";

    // The overlay is made once and used again.
    app->playStreamURL(clip, 100001);
    // The second play reuses the overlay object from the first and lays it on the new player's
    // view.
    EXPECT_EQ(app->playerBackgroundView(), overlay);
    EXPECT_EQ(overlay->superview(), playerPresentedBy(clipScreen)->moviePlayer()->view());
}

TEST_F(PlaybackTest, AProgrammeIdAskedOfTheResolverIsPlayedAndItsEndReachesTheScreen) {
    auto resolver = VelaStreamResolver::sharedResolver();
    resolver->setReceiver(app);
    // With the app as receiver, the resolver looks up the id's stream address after settle. The
    // app then plays it over the current screen, just as playStreamURL does.
    resolver->resolveStreamForProgId(100002);
    settle();
    auto player = playerPresentedBy(clipScreen);
    ASSERT_TRUE(player) << screen();
    EXPECT_EQ(player->moviePlayer()->contentURL(), "http://stream.vela.test/klipp/100002.m3u8");
    player->moviePlayer()->pressDone();
    settle();
    EXPECT_EQ(clipScreen->finished, std::vector<std::string>{"finished 2"});
}

TEST_F(PlaybackTest, TheEndOfANotificationsProgrammeIsNotTheScreenOnTopsToAnswer) {
    // A programme opened from a notification plays over whatever screen is current, but that
    // screen did not ask for it, so its end is not reported there.
    openNotification(Value{{"progid", 100002}});
    auto player = playerPresentedBy(clipScreen);
    ASSERT_TRUE(player) << "played over whatever is on screen:\n" << screen();
    EXPECT_EQ(player->moviePlayer()->contentURL(), "http://stream.vela.test/klipp/100002.m3u8");
    player->moviePlayer()->playToEnd();
    settle();
    EXPECT_FALSE(clipScreen->presentedViewController());
    EXPECT_TRUE(clipScreen->finished.empty()) << "the screen did not ask for it: no details of its own follow";

    // A clip the screen asks for afterwards is its own again.
    auto resolver = VelaStreamResolver::sharedResolver();
    resolver->setReceiver(app);
    // The same resolver call made on the screen's behalf afterwards is reported to it again, so
    // the notification's playback leaves no lasting mark on who gets answered.
    resolver->resolveStreamForProgId(100002);
    settle();
    ASSERT_TRUE(playerPresentedBy(clipScreen));
    playerPresentedBy(clipScreen)->moviePlayer()->playToEnd();
    settle();
    EXPECT_EQ(clipScreen->finished, std::vector<std::string>{"finished 0"});
}

TEST_F(PlaybackTest, AnEmptyAddressShowsTheErrorAlertAndPlaysNothing) {
    // The indicator is forced on first, so the test shows that an empty address turns it off
    // again.
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(true);
    app->playStreamURL("", 100001);
    EXPECT_EQ(alertLine(), "Error: An error has occured. \nPlease try again later [OK]");
    EXPECT_FALSE(clipScreen->presentedViewController());
    EXPECT_FALSE(networkActivity());
    EXPECT_EQ(clipScreen->failures, 1) << "the screen that asked may take taps again";
    // Closing each alert before the next case means every check reads an alert shown for that
    // case; failures climbs 1, 2, 3 across the three cases.
    ASSERT_TRUE(Interaction::pressAlertButton("OK"));

    // A programme the resolver knows no stream for ends the same way.
    auto resolver = VelaStreamResolver::sharedResolver();
    resolver->setReceiver(app);
    resolver->resolveStreamForProgId(424242);
    settle();
    EXPECT_EQ(alertLine(), "Error: An error has occured. \nPlease try again later [OK]");
    EXPECT_FALSE(clipScreen->presentedViewController());
    EXPECT_EQ(clipScreen->failures, 2);
    ASSERT_TRUE(Interaction::pressAlertButton("OK"));

    // And so does a resolver that cannot be reached.
    server->setFault(newsroom::Route::parse("resolver.vela.test/*"), newsroom::Fault::down());
    // The receiver set in the previous case is still the app, so no new setReceiver call is
    // needed.
    resolver->resolveStreamForProgId(100002);
    settle();
    EXPECT_EQ(alertLine(), "Error: An error has occured. \nPlease try again later [OK]");
    EXPECT_EQ(clipScreen->failures, 3);
    server->clearFaults();
}

TEST_F(PlaybackTest, TheErrorAlertIsInTheReadersLanguage) {
    Localization::setLanguage("nb");
    app->playStreamURL("", 100001);
    EXPECT_EQ(alertLine(), "Feil: Det har oppstått en feil. \nPrøv igjen senere [OK]");
    // The language is global and would carry into later tests, so it is set back to English.
    Localization::setLanguage("en");
}

TEST_F(PlaybackTest, AStreamThePlayerCannotOpenIsReportedWithThePlayersOwnWords) {
    // The server has no stream at this address under the clip route. The player itself fails, and
    // its own error text fills the alert instead of the generic message.
    app->playStreamURL("http://stream.vela.test/klipp/finnes-ikke.m3u8", 100001);
    settle();
    EXPECT_EQ(alertLine(), "Error: The stream could not be found. [OK]");
    EXPECT_TRUE(clipScreen->finished.empty()) << "a clip that never played has not been watched";
    EXPECT_EQ(clipScreen->failures, 1) << "the screen that asked may take taps again";
    EXPECT_FALSE(clipScreen->presentedViewController()) << "the platform closed the player";
    EXPECT_FALSE(networkActivity());
}

// The live channel's id is the Live screen's, but a headline or a
// notification may name it too: the screen that asked is answered, once,
// however the resolver fares; an answer nobody but the Live screen waits for
// plays nothing.
TEST_F(PlaybackTest, TheLiveChannelAskedForByAClipScreenPlaysThereOrFreesIt) {
    // The first request has no asker on this screen, so it plays nothing and counts no failure.
    // With waitingFor set to the live id, the clip screen is the asker, and the answer plays the
    // live stream over it. With the resolver failing, each of two requests frees the screen, so
    // failures reaches 2, yet only one error alert is visible.
    const int live = VelaStreamResolver::liveProgId;
    auto resolver = VelaStreamResolver::sharedResolver();
    resolver->setReceiver(app);
    resolver->resolveStreamForProgId(live);
    settle();
    EXPECT_FALSE(clipScreen->presentedViewController()) << "nobody here asked: the Live screen keeps it";
    EXPECT_EQ(clipScreen->failures, 0);

    clipScreen->waitingFor = live;
    resolver->resolveStreamForProgId(live);
    settle();
    auto player = playerPresentedBy(clipScreen);
    ASSERT_TRUE(player) << screen();
    EXPECT_EQ(player->moviePlayer()->contentURL(), "http://stream.vela.test/live/vela-nyheter.m3u8");
    player->moviePlayer()->pressDone();
    settle();

    server->setFault(newsroom::Route::parse("resolver.vela.test/*"), newsroom::Fault::serverError());
    resolver->resolveStreamForProgId(live);
    resolver->resolveStreamForProgId(live);  // the Live screen's own request, say
    settle();
    EXPECT_EQ(clipScreen->failures, 2) << "the rows are free again";
    // Only visible alerts titled Error are counted; each bool adds as 0 or 1.
    int errors = 0;
    for (const auto& shown : PresentedAlerts::all()) {
        auto alert = std::dynamic_pointer_cast<AlertView>(shown);
        errors += alert && alert->isVisible() && alert->title() == "Error";
    }
    EXPECT_EQ(errors, 1) << "one alert says it, not one per request";
    server->clearFaults();
}

TEST_F(PlaybackTest, TappingTheOverlayCancelsAndClosesThePlayer) {
    // Holding the stream keeps the overlay up long enough to tap its cancel button. The tap stops
    // the player, closes it and removes the overlay, but reports no finish to the screen.
    server->setFault(clips, newsroom::Fault::held());
    app->playStreamURL(clip, 100001);
    ASSERT_TRUE(playerPresentedBy(clipScreen));
    ASSERT_TRUE(Interaction::tapText("Tap to cancel"));
    settle();
    EXPECT_FALSE(clipScreen->presentedViewController());
    EXPECT_FALSE(networkActivity());
    EXPECT_FALSE(app->playerBackgroundView()->superview());
    EXPECT_TRUE(clipScreen->finished.empty()) << "a cancelled clip is no finished clip";
    EXPECT_EQ(app->movieViewController()->moviePlayer()->playbackState(),
              MoviePlayerController::PlaybackState::Stopped);
    server->clearFaults();
}

TEST_F(PlaybackTest, PlayingWhileALandscapeFlickerIsShownClosesItFirst) {
    // A FlickerScreen already presented from the clip screen is dismissed first. The player is
    // then presented from clipScreen and becomes the window's top view controller.
    auto flicker = std::make_shared<FlickerScreen>();
    clipScreen->presentModalViewController(flicker, false);
    ASSERT_EQ(clipScreen->presentedViewController(), flicker);
    app->playStreamURL(clip, 100001);
    EXPECT_FALSE(flicker->presentingViewController());
    ASSERT_TRUE(playerPresentedBy(clipScreen)) << screen();
    EXPECT_EQ(app->window()->topViewController(), clipScreen->presentedViewController());
}

TEST_F(PlaybackTest, APlayerNobodyCanPresentIsDropped) {
    // Any other presented controller blocks the player: it stays where it is, failures rises at
    // once, and the server gets no request for the clip.
    auto other = std::make_shared<ViewController>();
    clipScreen->presentModalViewController(other, false);
    app->playStreamURL(clip, 100001);
    EXPECT_EQ(clipScreen->presentedViewController(), other) << "another screen stays where it is";
    EXPECT_FALSE(networkActivity());
    EXPECT_EQ(clipScreen->failures, 1) << "the screen that asked is not left waiting";
    settle();
    EXPECT_TRUE(server->requestsFor("stream.vela.test", "/klipp/100001.m3u8").empty()) << "nothing is loaded";

    // With the modal gone but no current view controller set, there is no screen to present from,
    // and playing presents nothing.
    clipScreen->dismissModalViewControllerAnimated(false);
    app->setCurrentViewController(nullptr);
    app->playStreamURL(clip, 100001);
    EXPECT_FALSE(clipScreen->presentedViewController());
}

TEST_F(PlaybackTest, TheOverlayIsLaidOutAgainWhenTheDeviceTurns) {
    // The held stream keeps the overlay up through every rotation. Portrait gives a 320x480 frame
    // with the tag-1 box at (85,165); landscape swaps both to 480x320 and (165,85). FaceUp keeps
    // the last layout.
    server->setFault(clips, newsroom::Fault::held());
    app->playStreamURL(clip, 100001);
    auto overlay = app->playerBackgroundView();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->image()->name(), "laster-video-640x960.png");
    EXPECT_EQ(overlay->frame(), Rect(0, 0, 320, 480));
    EXPECT_EQ(overlay->viewWithTag(1)->frame(), Rect(85, 165, 150, 150));

    Interaction::rotate(DeviceOrientation::LandscapeRight);
    EXPECT_EQ(overlay->image()->name(), "laster-video-960x640.png");
    EXPECT_EQ(overlay->frame(), Rect(0, 0, 480, 320));
    EXPECT_EQ(overlay->viewWithTag(1)->frame(), Rect(165, 85, 150, 150));

    Interaction::rotate(DeviceOrientation::FaceUp);
    EXPECT_EQ(overlay->image()->name(), "laster-video-960x640.png") << "lying flat changes nothing";
    Interaction::rotate(DeviceOrientation::Portrait);
    EXPECT_EQ(overlay->image()->name(), "laster-video-640x960.png");
    EXPECT_TRUE(overlay->superview()) << "all of this while the clip loads";
    server->clearFaults();
}

TEST_F(PlaybackTest, OlderSystemsPlayInThePlainPlayer) {
    // System 3.1.3 takes the plain player path. app->controller() holds a player whose view is
    // added over the window instead of being presented. It is released when it finishes and still
    // reports "finished 0" to the screen.
    Device::currentDevice()->setSystemVersion("3.1.3");
    app->playStreamURL(clip, 100001);
    EXPECT_FALSE(clipScreen->presentedViewController());
    auto player = app->controller();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->contentURL(), clip);
    EXPECT_TRUE(player->view()->superview()) << "it shows itself over the window";
    settle();
    player->playToEnd();
    settle();
    EXPECT_FALSE(app->controller()) << "released when it finished";
    EXPECT_EQ(clipScreen->finished, std::vector<std::string>{"finished 0"});
}

TEST(VideoLoadingOverlayTest, PictureAndBoxFollowOrientationAndScreenHeight) {
    // Each row maps an orientation and screen height to an image, frame and box origin. A
    // 568-point height picks the tall images and stretches the frame, but the box origin is fixed
    // per orientation: (85,165) upright and (165,85) landscape, whatever the height.
    struct Case {
        DeviceOrientation orientation;
        double height;
        const char* image;
        Rect frame;
        Point box;
    } cases[] = {
        {DeviceOrientation::Portrait, 480, "laster-video-640x960.png", Rect(0, 0, 320, 480), Point{85, 165}},
        {DeviceOrientation::Portrait, 568, "laster-video-568h.png", Rect(0, 0, 320, 568), Point{85, 165}},
        {DeviceOrientation::PortraitUpsideDown, 480, "laster-video-640x960.png", Rect(0, 0, 320, 480), Point{85, 165}},
        {DeviceOrientation::LandscapeLeft, 480, "laster-video-960x640.png", Rect(0, 0, 480, 320), Point{165, 85}},
        {DeviceOrientation::LandscapeRight, 568, "laster-video-568w.png", Rect(0, 0, 568, 320), Point{165, 85}},
    };
    for (const auto& c : cases) {
        VideoLoadingOverlay overlay{TargetAction()};
        overlay.layoutForOrientation(c.orientation, c.height);
        EXPECT_EQ(overlay.image()->name(), c.image);
        EXPECT_EQ(overlay.frame(), c.frame) << c.image;
        EXPECT_EQ(overlay.box()->frame(), Rect(c.box.x, c.box.y, 150, 150)) << c.image;
    }
    // A fresh overlay's fixed parts: the box carries tag 1, which the fixture tests use to find it
    // with viewWithTag. Inside the box, the spinner sits at (62,40) and the bold 12-point cancel
    // button covers the lower 100 points.
    VideoLoadingOverlay overlay{TargetAction()};
    EXPECT_EQ(overlay.box()->tag(), 1);
    EXPECT_EQ(overlay.box()->cornerRadius(), 10);
    EXPECT_DOUBLE_EQ(overlay.box()->alpha(), 0.8);
    EXPECT_EQ(overlay.spinner()->frame(), Rect(62, 40, 25, 25));
    EXPECT_TRUE(overlay.spinner()->isAnimating());
    EXPECT_EQ(overlay.cancelButton()->frame(), Rect(0, 50, 150, 100));
    EXPECT_EQ(overlay.cancelButton()->currentTitle(), "Tap to cancel");
    EXPECT_TRUE(overlay.cancelButton()->titleLabel()->font().isBold());
    EXPECT_EQ(overlay.cancelButton()->titleLabel()->font().pointSize(), 12);
}
