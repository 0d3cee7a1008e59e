/*
 * Drives the launched application's Live tab against the test server, whose live stream routes can
 * be made to hold, fail or answer. The tests follow a stream address, given by playStreamURL or
 * fetched from the resolver, to the movie player that app->view3() presents when the tab is
 * chosen. They then follow the way back to the earlier tab when the reader cancels or the channel
 * ends. Along the way they check the loading overlay, the spinner, the single error alert, the
 * stored active tab, and that one page view is sent per start that actually plays.
 */
#include "Classes/live/LiveStreamRootViewController.h"

#include <gtest/gtest.h>

#include "Classes/shell/CustomTabBarController.h"
#include "Classes/shell/LaunchedApplication.h"
#include "Classes/shared/VideoLoadingOverlay.h"
#include "newsroom/src/AnalyticsCollector.h"
#include "newsroom/src/Fault.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/Screen.h"
#include "tracker/GANTracker.h"

using namespace platform;

namespace {

const std::string liveStream = "http://stream.vela.test/live/vela-nyheter.m3u8";
// The live channel's stream answers only when the test lets it: what a test
// sees while the stream loads does not depend on how fast the answer is.
const newsroom::Route liveStreams{"stream.vela.test", "/live/*"};

}  // namespace

class LiveStreamTest : public LaunchedApplicationTest {
protected:
    // Null when nothing is presented, or when the presented controller is not a movie player.
    std::shared_ptr<MoviePlayerViewController> livePlayer() const {
        return std::dynamic_pointer_cast<MoviePlayerViewController>(app->view3()->presentedViewController());
    }
    // The tracker queues page views; dispatching and then settling lets the analytics collector
    // receive them before they are read.
    std::vector<std::string> dispatchedPageviews() {
        GANTracker::sharedTracker()->dispatch();
        settle();
        return server.services().analytics->pageviewPaths();
    }
};

TEST_F(LiveStreamTest, TheLiveChannelGoesToTheLiveScreenWhichPlaysItOnlyWhileItsTabShows) {
    launch();
    const std::string otherAddress = "http://stream.vela.test/live/vela-nyheter.m3u8?kvalitet=lav";
    // An address other than the resolver's is kept as the stream address, with nothing presented
    // while another tab shows; the held fault set right after keeps the stream from answering once
    // the player starts.
    app->playStreamURL(otherAddress, 82018);
    server->setFault(liveStreams, newsroom::Fault::held());
    EXPECT_EQ(app->view3()->streamUrl(), otherAddress);
    EXPECT_FALSE(livePlayer()) << "the News tab shows";
    EXPECT_FALSE(app->tabBarController()->presentedViewController());
    EXPECT_FALSE(app->movieViewController()) << "the live channel is not played as a clip";

    ASSERT_TRUE(Interaction::selectTab("Live"));
    auto player = livePlayer();
    ASSERT_TRUE(player) << screen();
    EXPECT_EQ(player->moviePlayer()->contentURL(), otherAddress);
    EXPECT_EQ(app->view3()->playerBackgroundView()->superview(), player->moviePlayer()->view());
    // Releasing the held stream lets it load, after which the player plays and the overlay has
    // been taken out of its view.
    server->clearFaults();
    settle();
    EXPECT_EQ(player->moviePlayer()->playbackState(), MoviePlayerController::PlaybackState::Playing);
    EXPECT_FALSE(app->view3()->playerBackgroundView()->superview()) << "the overlay went when the stream loaded";

    // A second answer while it plays starts nothing new.
    app->playStreamURL(liveStream, 82018);
    EXPECT_EQ(livePlayer(), player);

    auto paths = dispatchedPageviews();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/splash/Livora"), 1) << "one page view per start";
}

// Watching is counted once the channel plays: a stream the player cannot
// open is no page view.
TEST_F(LiveStreamTest, AChannelThatCannotBeOpenedIsNotCountedAsWatched) {
    launch();
    server->setFault(liveStreams, newsroom::Fault::serverError());
    ASSERT_TRUE(Interaction::selectTab("Live"));
    settle();
    auto paths = dispatchedPageviews();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/splash/Livora"), 0);
    server->clearFaults();
}

TEST_F(LiveStreamTest, CancellingTheOverlayReturnsToTheTabUsedBefore) {
    launch();
    server->setFault(liveStreams, newsroom::Fault::held());
    ASSERT_TRUE(Interaction::selectTab("Programs"));
    ASSERT_EQ(storedValue("activeTab"), Value(2));
    ASSERT_TRUE(Interaction::selectTab("Live"));
    ASSERT_TRUE(livePlayer());
    // Cancelling while the stream is held stops the player, hides the network indicator and
    // selects Programs again.
    ASSERT_TRUE(Interaction::tapText("Tap to cancel"));
    settle();
    EXPECT_EQ(selectedTabIdentifier(), "onDemandNavigationController");
    EXPECT_FALSE(livePlayer());
    EXPECT_EQ(app->view3()->movieViewController()->moviePlayer()->playbackState(),
              MoviePlayerController::PlaybackState::Stopped);
    EXPECT_FALSE(Application::sharedApplication()->isNetworkActivityIndicatorVisible());
    EXPECT_EQ(storedValue("activeTab"), Value(2)) << "the Live screen never stores its own tab";
    EXPECT_NE(tabBarLine().find("[Programs]"), std::string::npos) << screen();
    server->clearFaults();
}

TEST_F(LiveStreamTest, WhenTheChannelEndsTheTabUsedBeforeComesBack) {
    launch();
    ASSERT_TRUE(Interaction::selectTab("Video"));
    ASSERT_TRUE(Interaction::selectTab("Live"));
    settle();
    auto player = livePlayer();
    ASSERT_TRUE(player);
    // Ending playback returns to Video without any alert, and the address stays known, so the
    // resolver is asked only once over both visits.
    player->moviePlayer()->playToEnd();
    settle();
    EXPECT_EQ(selectedTabIdentifier(), "videoNavigationController");
    EXPECT_FALSE(livePlayer());
    EXPECT_TRUE(PresentedAlerts::all().empty());

    // Choosing Live again plays at once: the address is known.
    ASSERT_TRUE(Interaction::selectTab("Live"));
    ASSERT_TRUE(livePlayer());
    EXPECT_EQ(server->requestsFor("resolver.vela.test", "/resolve").size(), 1u);
}

TEST_F(LiveStreamTest, WithoutAnAddressTheScreenWaitsForTheResolverAndThenPlays) {
    // The resolver fails at launch, leaving the stream address empty. Selecting Live then shows
    // the spinner until the held second request is released, after which the address is set, the
    // spinner stops and the player appears.
    server->setFault({"resolver.vela.test", "/resolve"}, newsroom::Fault::serverError());
    launch();
    EXPECT_EQ(app->view3()->streamUrl(), "");
    // The resolver's next answer waits until the screen has been seen waiting.
    server->setFault({"resolver.vela.test", "/resolve"}, newsroom::Fault::held());

    ASSERT_TRUE(Interaction::selectTab("Live"));
    EXPECT_TRUE(app->view3()->activityIndicator()->isAnimating());
    EXPECT_FALSE(livePlayer());
    server->clearFaults();
    settle();
    EXPECT_EQ(server->requestsFor("resolver.vela.test", "/resolve").size(), 2u);
    EXPECT_EQ(app->view3()->streamUrl(), liveStream);
    EXPECT_FALSE(app->view3()->activityIndicator()->isAnimating());
    ASSERT_TRUE(livePlayer()) << screen();
}

TEST_F(LiveStreamTest, NoLiveStreamAtAllIsReportedInsteadOfPlayingNothing) {
    // With the resolver failing and no address known, selecting Live presents no player and
    // exactly one generic error alert.
    server->setFault({"resolver.vela.test", "/resolve"}, newsroom::Fault::serverError());
    launch();
    ASSERT_TRUE(Interaction::selectTab("Live"));
    settle();
    EXPECT_FALSE(livePlayer());
    auto alerts = PresentedAlerts::all();
    ASSERT_EQ(alerts.size(), 1u);
    auto alert = std::dynamic_pointer_cast<AlertView>(alerts[0]);
    EXPECT_EQ(alert->title(), "Error");
    EXPECT_EQ(alert->message(), "An error has occured. \nPlease try again later");
}

TEST_F(LiveStreamTest, TheScreenShowsAPictureForTheScreensHeightAndALargeWhiteSpinner) {
    struct Case {
        double height;
        const char* image;
        double imageHeight;
    } cases[] = {{480, "groupedTableViewBackground.png", 431}, {568, "laster-video-568h.png", 519}};
    for (const auto& c : cases) {
        Screen::mainScreen()->setHeight(c.height);
        auto live = std::make_shared<LiveStreamRootViewController>();
        auto view = live->view();
        EXPECT_EQ(view->backgroundColor(), Color::blackColor());
        EXPECT_EQ(live->backgroundImageView()->image()->name(), c.image);
        EXPECT_EQ(live->backgroundImageView()->frame(), Rect(0, 0, 320, c.imageHeight));
        EXPECT_EQ(live->activityIndicator()->activityIndicatorViewStyle(), ActivityIndicatorView::Style::WhiteLarge);
        EXPECT_FALSE(live->activityIndicator()->isAnimating());
    }
}
