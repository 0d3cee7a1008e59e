/*
 * Drives the Live tab. Each time the tab appears, it either plays the stream address it already
 * holds or asks the shared resolver for one and shows a spinner until the address is set and
 * startLive is called again. Playback goes through one MoviePlayback, made on first use, which
 * reports load and finish events back here. The first load after a start records a page view,
 * once. Finishing or cancelling sends the tab bar back to the stored tab.
 */
#include "Classes/live/LiveStreamRootViewController.h"

#include "Classes/shared/StreamReceiver.h"
#include "Classes/shared/VelaStreamResolver.h"
#include "Classes/shared/MoviePlayback.h"
#include "Classes/shared/VelaPlaybackController.h"
#include "Classes/shared/VideoLoadingOverlay.h"
#include "helpers/GXPercentEscapes.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "screens/SettingsKeys.h"
#include "tracker/GANTracker.h"
#include "platform/foundation/WeakBind.h"

using namespace platform;

namespace {

constexpr double tallScreenHeight = 568;
constexpr const char* activeTabKey = SettingsKeys::activeTab;

}  // namespace

LiveStreamRootViewController::LiveStreamRootViewController() = default;

void LiveStreamRootViewController::loadView() {
    // Screens at least 568 points tall get the taller background image and frame.
    bool tall = Screen::mainScreen()->bounds().height() >= tallScreenHeight;
    auto content = std::make_shared<View>(Screen::mainScreen()->applicationFrame());
    content->setBackgroundColor(Color::blackColor());
    _backgroundImageView = std::make_shared<ImageView>(Rect(0, 0, 320, tall ? 519 : 431));
    _backgroundImageView->setImage(Image::named(tall ? "laster-video-568h.png" : "groupedTableViewBackground.png"));
    content->addSubview(_backgroundImageView);
    _activityIndicator = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::WhiteLarge);
    content->addSubview(_activityIndicator);
    setView(content);
}

void LiveStreamRootViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    Rect bounds = view()->bounds();
    // The spinner is centred on each appearance, using the view's bounds as they are then.
    _activityIndicator->setCenter(Point{bounds.width() / 2, bounds.height() / 2});
}

void LiveStreamRootViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (!_streamUrl.empty()) {
        startLive();
    } else {
        askForTheStream();
    }
}

void LiveStreamRootViewController::askForTheStream() {
    _activityIndicator->startAnimating();
    // The answer reaches the application delegate, which hands the address back here.
    auto resolver = VelaStreamResolver::sharedResolver();
    // The receiver is set only when the application delegate is a StreamReceiver; otherwise the
    // resolver keeps whatever receiver it had.
    if (auto receiver = std::dynamic_pointer_cast<StreamReceiver>(Application::sharedApplication()->delegate())) {
        resolver->setReceiver(receiver);
    }
    resolver->resolveStreamForProgId(VelaStreamResolver::liveProgId);
}

std::shared_ptr<MoviePlayback> LiveStreamRootViewController::playback() {
    if (!_playback) {
        // The load and finish handlers are bound through a weak pointer, so the playback object
        // does not hold the screen through them.
        std::weak_ptr<LiveStreamRootViewController> weak = sharedAs<LiveStreamRootViewController>();
        _playback = std::make_shared<MoviePlayback>(
            bindWeak(weak, &LiveStreamRootViewController::movieLoadStateDidChange),
            bindWeak(weak, &LiveStreamRootViewController::moviePlayBackDidFinish),
            TargetAction(sharedAs<LiveStreamRootViewController>(), &LiveStreamRootViewController::cancelVideoLoading));
    }
    return _playback;
}

void LiveStreamRootViewController::startLive() {
    // The spinner stops whether or not an address was found.
    if (_activityIndicator) {
        _activityIndicator->stopAnimating();
    }
    if (_streamUrl.empty()) {
        // The resolver found no live stream: the reader hears so rather than
        // watching a player that cannot open anything.
        VelaPlaybackController::showNoStreamAlert();
        return;
    }
    if (MoviePlayback::systemHasPlayerScreen()) {
        // If a player screen is already presented, the call returns early and the page-view flag
        // stays as it was.
        if (presentedViewController()) {
            return;
        }
        presentModalViewController(playback()->preparePlayerScreen(_streamUrl), true);
    } else {
        playback()->playWithPlainPlayer(_streamUrl);
    }
    // The page view waits for the first load-state change, not for the start itself.
    _pageviewAwaitsPlayback = true;
}

void LiveStreamRootViewController::trackPageview() {
    GANTrackerError error;
    // The path is percent-escaped before it is sent. A failure is only logged, with the error's
    // description after the prefix.
    if (!GANTracker::sharedTracker()->trackPageview(GXPercentEscapes::stringByAddingPercentEscapes(pageViewPath),
                                                    &error)) {
        Log::line("Feil: " + error.description());
    }
}

// The channel counts as watched once it plays: a stream that cannot be
// opened never gets this far.
void LiveStreamRootViewController::movieLoadStateDidChange(const Notification&) {
    if (_playback) {
        _playback->loadStateDidChange();
    }
    if (_pageviewAwaitsPlayback) {
        // The flag is cleared before tracking, so repeated load-state changes count one page view
        // per start.
        _pageviewAwaitsPlayback = false;
        trackPageview();
    }
}

void LiveStreamRootViewController::moviePlayBackDidFinish(const Notification& notification) {
    // This local reference keeps the screen alive until the method returns, even if the tab change
    // or the playback drops the other references.
    auto keep = sharedAs<LiveStreamRootViewController>();
    _pageviewAwaitsPlayback = false;
    if (_playback) {
        _playback->playbackDidFinish(notification);
    }
    returnToActiveTab();
}

void LiveStreamRootViewController::cancelVideoLoading() {
    auto keep = sharedAs<LiveStreamRootViewController>();
    _pageviewAwaitsPlayback = false;
    // The tab changes first: the Live screen, uncovered while the Live tab
    // still showed, would start the channel again.
    returnToActiveTab();
    if (_playback) {
        _playback->cancel();
    }
}

void LiveStreamRootViewController::returnToActiveTab() {
    auto tabs = tabBarController();
    if (!tabs) {
        return;
    }
    auto index = UserDefaults::standardUserDefaults()->integerForKey(activeTabKey);
    // A stored index outside the tab bar's range is ignored. With four tabs, a stored 4 or -1
    // leaves the selection unchanged.
    if (index >= 0 && index < static_cast<std::int64_t>(tabs->viewControllers().size())) {
        tabs->setSelectedIndex(static_cast<int>(index));
    }
}

// Each of these accessors returns null until playback has first been asked for.
std::shared_ptr<MoviePlayerViewController> LiveStreamRootViewController::movieViewController() const {
    return _playback ? _playback->movieViewController() : nullptr;
}

std::shared_ptr<MoviePlayerController> LiveStreamRootViewController::controller() const {
    return _playback ? _playback->controller() : nullptr;
}

std::shared_ptr<VideoLoadingOverlay> LiveStreamRootViewController::playerBackgroundView() const {
    return _playback ? _playback->playerBackgroundView() : nullptr;
}
