/*
 * Runs one full-screen playback for its owner: either a player screen carrying the shared loading
 * overlay or a reused plain player. Both are observed for the player's notifications, which are
 * forwarded to the owner's handlers. loadStateDidChange, playbackDidFinish and cancel turn the
 * network indicator off and detach the overlay. playbackDidFinish and cancel also release the
 * plain player. The overlay is made once and laid out again on each use and orientation change.
 */
#include "Classes/shared/MoviePlayback.h"

#include "Classes/shared/SystemVersion.h"
#include "Classes/shared/VideoLoadingOverlay.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/MoviePlayerController.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

void setNetworkActivityIndicatorVisible(bool visible) {
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(visible);
}

}  // namespace

MoviePlayback::MoviePlayback(Handler loadStateChanged, Handler playbackFinished, TargetAction cancel)
    : _loadStateChanged(std::move(loadStateChanged)),
      _playbackFinished(std::move(playbackFinished)),
      _cancel(std::move(cancel)) {}

MoviePlayback::~MoviePlayback() { NotificationCenter::defaultCenter().removeObserver(this); }

// The player screen exists from system version 3.2 on; earlier systems use the plain player.
bool MoviePlayback::systemHasPlayerScreen() { return SystemVersion::isAtLeast("3.2"); }

// Creates the overlay on first use with the owner's cancel action, and lays it out for the current
// orientation and screen height each time it is handed out.
std::shared_ptr<VideoLoadingOverlay> MoviePlayback::overlay() {
    if (!_playerBackgroundView) {
        _playerBackgroundView = std::make_shared<VideoLoadingOverlay>(_cancel);
    }
    _playerBackgroundView->layoutForOrientation(Device::currentDevice()->orientation(),
                                                Screen::mainScreen()->bounds().height());
    return _playerBackgroundView;
}

// Shown means created and still attached to a view; the end-of-loading paths detach it.
bool MoviePlayback::isOverlayShown() const { return _playerBackgroundView && _playerBackgroundView->superview(); }

void MoviePlayback::observe(const std::shared_ptr<MoviePlayerController>& player, bool loadState) {
    auto& center = NotificationCenter::defaultCenter();
    // Clears earlier registrations first so a newly observed player never doubles the
    // notifications.
    center.removeObserver(this);
    // Handlers capture a weak reference, so a late notification after this object is gone is
    // dropped, and an empty owner handler is skipped.
    std::weak_ptr<MoviePlayback> weak = weak_from_this();
    center.addObserver(
        shared_from_this(), MoviePlayerController::PlaybackDidFinishNotification,
        [weak](const Notification& notification) {
            if (auto self = weak.lock(); self && self->_playbackFinished) {
                self->_playbackFinished(notification);
            }
        },
        player);
    // Load-state changes are observed only for the player screen; playWithPlainPlayer passes
    // false.
    if (loadState) {
        center.addObserver(
            shared_from_this(), MoviePlayerController::LoadStateDidChangeNotification,
            [weak](const Notification& notification) {
                if (auto self = weak.lock(); self && self->_loadStateChanged) {
                    self->_loadStateChanged(notification);
                }
            },
            player);
    }
}

void MoviePlayback::stopObserving(const std::string& name) {
    NotificationCenter::defaultCenter().removeObserver(this, name);
}

std::shared_ptr<MoviePlayerViewController> MoviePlayback::preparePlayerScreen(const std::string& streamURL) {
    // The indicator stays on until the first load-state change, the finish or a cancel turns it
    // off.
    setNetworkActivityIndicatorVisible(true);
    _movieViewController = std::make_shared<MoviePlayerViewController>(streamURL);
    _movieViewController->setModalTransitionStyle(MoviePlayerViewController::ModalTransitionStyle::CrossDissolve);
    auto movieView = _movieViewController->moviePlayer()->view();
    auto cover = overlay();
    // The reused overlay leaves any earlier player's view before going onto the new one.
    cover->removeFromSuperview();
    movieView->addSubview(cover);
    observe(_movieViewController->moviePlayer(), true);
    return _movieViewController;
}

void MoviePlayback::playWithPlainPlayer(const std::string& streamURL) {
    if (_controller) {
        _controller->setContentURL(streamURL);
    } else {
        _controller = std::make_shared<MoviePlayerController>(streamURL);
    }
    observe(_controller, false);
    _controller->play();
}

void MoviePlayback::releasePlainPlayer() {
    if (!_controller) {
        return;
    }
    // The member is emptied before stop() so any call made while the player stops already finds no
    // plain player.
    auto player = std::move(_controller);
    _controller.reset();
    player->stop();
}

void MoviePlayback::loadStateDidChange() {
    setNetworkActivityIndicatorVisible(false);
    if (_playerBackgroundView) {
        _playerBackgroundView->removeFromSuperview();
    }
}

std::optional<Error> MoviePlayback::playbackDidFinish(const Notification& notification) {
    auto keep = shared_from_this();
    setNetworkActivityIndicatorVisible(false);
    // Only the finish registration is removed; a load-state registration stays until the next
    // observe or destruction.
    stopObserving(MoviePlayerController::PlaybackDidFinishNotification);
    releasePlainPlayer();
    if (_playerBackgroundView) {
        _playerBackgroundView->removeFromSuperview();
    }
    auto error = Error::fromValue(notification.userInfo[MoviePlayerController::ErrorUserInfoKey]);
    // A finish without an error, or with an error from another domain, counts as a normal end: no
    // alert and nothing returned.
    if (!error || error->domain() != MoviePlayerController::ErrorDomain) {
        return std::nullopt;
    }
    auto alert = std::make_shared<AlertView>(localizedString("Error"), error->localizedDescription(), nullptr, "OK");
    alert->show();
    return error;
}

void MoviePlayback::cancel() {
    auto keep = shared_from_this();
    setNetworkActivityIndicatorVisible(false);
    if (_playerBackgroundView) {
        _playerBackgroundView->removeFromSuperview();
    }
    stopObserving(MoviePlayerController::PlaybackDidFinishNotification);
    // A plain player is simply stopped and released; otherwise the player screen's player is
    // stopped and the screen dismissed by whoever presented it.
    if (_controller) {
        releasePlainPlayer();
        return;
    }
    if (!_movieViewController) {
        return;
    }
    auto screen = _movieViewController;
    screen->moviePlayer()->stop();
    if (auto presenter = screen->presentingViewController()) {
        presenter->dismissModalViewControllerAnimated(true);
    }
}

void MoviePlayback::orientationChanged() {
    if (!_playerBackgroundView) {
        return;
    }
    _playerBackgroundView->layoutForOrientation(Device::currentDevice()->orientation(),
                                                Screen::mainScreen()->bounds().height());
}
