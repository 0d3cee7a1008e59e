/*
 * Turns a resolved stream address into playback. It remembers which screen asked for which
 * programme and presents the player from the current screen, or uses the plain player on older
 * systems. It passes the finish or a failure to the screen on top through the receiver interfaces.
 * A single MoviePlayback is made on first need and its notifications come back here. When no
 * stream came, the reader sees at most one alert at a time.
 */
#include "Classes/shared/VelaPlaybackController.h"

#include "Classes/shared/LandscapeModalScreen.h"
#include "Classes/shared/MoviePlayBackDidFinishReceiver.h"
#include "Classes/shared/MoviePlayback.h"
#include "Classes/shared/VideoLoadingOverlay.h"
#include "Classes/shared/PlaybackDidFailReceiver.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/ViewController.h"

using namespace platform;

VelaPlaybackController::VelaPlaybackController(ScreenProvider currentViewController)
    : _currentViewController(std::move(currentViewController)) {}

std::shared_ptr<MoviePlayback> VelaPlaybackController::playback() {
    if (!_playback) {
        std::weak_ptr<VelaPlaybackController> weak = weak_from_this();
        auto self = shared_from_this();
        // Made on first need; an empty stream address never creates it.
        _playback = std::make_shared<MoviePlayback>(bindWeak(weak, &VelaPlaybackController::movieLoadStateDidChange),
                                                    bindWeak(weak, &VelaPlaybackController::moviePlayBackDidFinish),
                                                    TargetAction(self, &VelaPlaybackController::cancelVideoLoading));
    }
    return _playback;
}

void VelaPlaybackController::showNoStreamAlert() {
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(false);
    // A static weak reference to the last alert keeps a second one from stacking while the first
    // is visible.
    static std::weak_ptr<AlertView> shownAlert;
    if (auto shown = shownAlert.lock(); shown && shown->isVisible()) {
        return;
    }
    auto alert = std::make_shared<AlertView>(
        localizedString("Error"), localizedString("An error has occured. \nPlease try again later"), nullptr, "OK");
    shownAlert = alert;
    alert->show();
}

void VelaPlaybackController::expectStreamFor(int progId, const std::shared_ptr<ViewController>& screen) {
    _expectedStream = ExpectedStream{progId, screen};
}

void VelaPlaybackController::playStreamURL(const std::string& streamURL, int progId) {
    // _playingFor is set only when this answer's progId matches the latest expectStreamFor; an
    // answer for another programme leaves that expectation waiting.
    _playingFor.reset();
    if (_expectedStream && _expectedStream->progId == progId) {
        _playingFor = _expectedStream->screen;
        _expectedStream.reset();
    }
    if (streamURL.empty()) {
        showNoStreamAlert();
        tellCurrentScreenPlaybackFailed();
        return;
    }
    if (MoviePlayback::systemHasPlayerScreen()) {
        presentPlayer(streamURL);
    } else {
        playback()->playWithPlainPlayer(streamURL);
    }
}

void VelaPlaybackController::presentPlayer(const std::string& streamURL) {
    auto current = _currentViewController ? _currentViewController() : nullptr;
    auto shown = current ? current->presentedViewController() : nullptr;
    // A landscape modal screen is dismissed without animation so the player can be presented from
    // the same screen; any other presented screen blocks playback.
    if (current && shown && dynamic_cast<LandscapeModalScreen*>(shown.get())) {
        current->dismissModalViewControllerAnimated(false);
        shown.reset();
    }
    if (!current || shown) {
        // Nobody can show a player now.
        Application::sharedApplication()->setNetworkActivityIndicatorVisible(false);
        tellCurrentScreenPlaybackFailed();
        return;
    }
    current->presentModalViewController(playback()->preparePlayerScreen(streamURL), true);
}

void VelaPlaybackController::tellCurrentScreenPlaybackFailed() {
    auto current = _currentViewController ? _currentViewController() : nullptr;
    if (auto receiver = std::dynamic_pointer_cast<PlaybackDidFailReceiver>(current)) {
        receiver->playbackDidFail();
    }
}

void VelaPlaybackController::cancelVideoLoading() {
    if (_playback) {
        _playback->cancel();
    }
}

void VelaPlaybackController::movieLoadStateDidChange(const Notification&) {
    if (_playback) {
        _playback->loadStateDidChange();
    }
}

void VelaPlaybackController::moviePlayBackDidFinish(const Notification& notification) {
    auto keep = shared_from_this();
    // The playback already showed the error alert; here the top screen is only freed through
    // playbackDidFail.
    std::optional<Error> failure = _playback ? _playback->playbackDidFinish(notification) : std::nullopt;
    auto current = _currentViewController ? _currentViewController() : nullptr;
    if (failure) {
        _playingFor.reset();
        tellCurrentScreenPlaybackFailed();
        return;
    }
    // A clip asked for by a screen other than the one now on top is not reported; a clip with no
    // recorded requester goes to the top screen.
    if (_playingFor) {
        // Not the clip of the screen on top: that screen would show the
        // details of a clip of its own.
        bool askedByCurrent = _playingFor->lock() == current;
        _playingFor.reset();
        if (!askedByCurrent) {
            return;
        }
    }
    if (auto receiver = std::dynamic_pointer_cast<MoviePlayBackDidFinishReceiver>(current)) {
        receiver->moviePlayBackDidFinish(notification);
    }
}

void VelaPlaybackController::orientationChanged() {
    if (_playback) {
        _playback->orientationChanged();
    }
}

// These accessors report no player until the first playback has created MoviePlayback.
std::shared_ptr<MoviePlayerViewController> VelaPlaybackController::movieViewController() const {
    return _playback ? _playback->movieViewController() : nullptr;
}

std::shared_ptr<MoviePlayerController> VelaPlaybackController::controller() const {
    return _playback ? _playback->controller() : nullptr;
}

std::shared_ptr<VideoLoadingOverlay> VelaPlaybackController::playerBackgroundView() const {
    return _playback ? _playback->playerBackgroundView() : nullptr;
}
