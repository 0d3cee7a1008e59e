/*
 * Shows one movie player full screen inside a black container the size of the main screen, starts
 * it when the screen first appears, and watches that player's finish notification to close itself.
 * _started keeps the movie from being started again each time the screen reappears, and _leaving
 * keeps the stop done on leaving from dismissing the screen a second time.
 */
#include "platform/ui/MoviePlayerViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/foundation/WeakBind.h"

namespace platform {

MoviePlayerViewController::MoviePlayerViewController(const std::string& contentURL)
    : _moviePlayer(std::make_shared<MoviePlayerController>(contentURL)) {
    _moviePlayer->setFullscreen(true);
    _moviePlayer->setControlStyle(MoviePlayerController::ControlStyle::Fullscreen);
}

// Observers are removed by this pointer, which also covers the observation added in loadView.
MoviePlayerViewController::~MoviePlayerViewController() { NotificationCenter::defaultCenter().removeObserver(this); }

void MoviePlayerViewController::loadView() {
    Rect bounds = Screen::mainScreen()->bounds();
    auto container = std::make_shared<View>(bounds);
    container->setBackgroundColor(Color::blackColor());
    auto movie = _moviePlayer->view();
    movie->setFrame(Rect(0, 0, bounds.width(), bounds.height()));
    container->addSubview(movie);
    setView(container);
    // The observation is added only once, even if the view is loaded again; it is bound weakly and
    // filtered to this controller's own player.
    if (!_observing) {
        _observing = true;
        NotificationCenter::defaultCenter().addObserver(
            sharedAs<MoviePlayerViewController>(), MoviePlayerController::PlaybackDidFinishNotification,
            bindWeak(sharedAs<MoviePlayerViewController>(), &MoviePlayerViewController::playerFinished), _moviePlayer);
    }
}

void MoviePlayerViewController::viewDidAppear(bool animated) {
    _leaving = false;
    // Only the first appearance starts playback, and only when the player should autoplay.
    if (_moviePlayer->shouldAutoplay() && !_started) {
        _started = true;
        _moviePlayer->play();
    }
}

void MoviePlayerViewController::viewWillDisappear(bool animated) {
    // When another controller is presented over this one, the movie keeps playing.
    if (!presentedViewController()) {
        _leaving = true;  // the stop below must not close the screen a second time
        _moviePlayer->stop();
    }
}

void MoviePlayerViewController::playerFinished() {
    // The screen dismisses itself only when it was presented and is not already leaving, so a
    // finish seen after viewWillDisappear does nothing.
    if (!_leaving && presentingViewController()) {
        _leaving = true;
        dismissModalViewControllerAnimated(true);
    }
}

}  // namespace platform
