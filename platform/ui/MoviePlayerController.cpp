/*
 * Plays a stream by opening one URL connection and treating its first bytes as the start of
 * playback. StreamLoad receives the connection's callbacks and forwards them to the player's
 * stream methods through a weak pointer. Playback ends either through an end timer set from the
 * answer's duration header, or through stop, pressDone or a failed stream; all of these go through
 * finish, which cancels the connection and timer, takes down a self-shown view and posts the
 * finish notification. _underWay marks the span from play to finish and keeps each step from
 * running twice.
 */
#include "platform/ui/MoviePlayerController.h"

#include <cmath>
#include <cstdlib>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLConnectionDelegate.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/MovieView.h"
#include "platform/ui/Window.h"
#include "platform/foundation/WeakBind.h"

namespace platform {

// The weak pointer means the delegate never keeps the player alive; callbacks that arrive after
// the player is gone are dropped.
struct MoviePlayerController::StreamLoad : URLConnectionDelegate {
    std::weak_ptr<MoviePlayerController> player;

    void didReceiveResponse(const std::shared_ptr<URLConnection>&, const URLResponse& response) override {
        if (auto owner = player.lock()) {
            owner->streamAnswered(response.statusCode(), response.valueForHTTPHeaderField(DurationHeaderField));
        }
    }
    void didReceiveData(const std::shared_ptr<URLConnection>&, const Data& data) override {
        // Empty chunks are ignored, so only a chunk with bytes in it can start playback.
        if (auto owner = player.lock(); owner && !data.empty()) {
            owner->streamDataArrived();
        }
    }
    void didFinishLoading(const std::shared_ptr<URLConnection>&) override {
        if (auto owner = player.lock()) {
            owner->streamEnded(std::nullopt);
        }
    }
    void didFailWithError(const std::shared_ptr<URLConnection>&, const URLError& error) override {
        if (auto owner = player.lock()) {
            owner->streamEnded(Error(ErrorDomain, StreamUnreachableError,
                                     "The stream could not be opened: " + error.localizedDescription()));
        }
    }
};

MoviePlayerController::MoviePlayerController(std::string contentURL) : _contentURL(std::move(contentURL)) {}

// Tearing down posts no notification; the view is told to forget this player because it holds a
// plain pointer to it, and it is taken off screen only if the player put it there.
MoviePlayerController::~MoviePlayerController() {
    if (_connection) {
        _connection->cancel();
    }
    if (_endTimer) {
        _endTimer->invalidate();
    }
    if (auto movie = std::dynamic_pointer_cast<MovieView>(_view)) {
        movie->forgetPlayer();
        if (_showsItself) {
            movie->removeFromSuperview();
        }
    }
}

std::shared_ptr<View> MoviePlayerController::view() {
    if (!_view) {
        _view = std::make_shared<MovieView>(*this);
        // The view is made once, on first use, at 320 by 480, and the same view is returned after
        // that.
        _view->setFrame(Rect(0, 0, 320, 480));
    }
    return _view;
}

void MoviePlayerController::setContentURL(const std::string& URL) {
    // Stopping first means a player that is loading or playing posts its UserExited finish before
    // the address changes.
    stop();
    _contentURL = URL;
}

void MoviePlayerController::play() {
    MainThread::check("MoviePlayerController::play");
    // A paused player just resumes; no new connection is opened.
    if (_playbackState == PlaybackState::Paused) {
        _playbackState = PlaybackState::Playing;
        return;
    }
    // While loading or playing, a second play call does nothing.
    if (_underWay) {
        return;
    }
    _underWay = true;
    // The answer status, received-bytes flag and load state are reset, so nothing from an earlier
    // stream carries over.
    _status = 0;
    _receivedBytes = false;
    _loadState = LoadStateUnknown;
    showOverWindowIfOffScreen();
    _load = std::make_shared<StreamLoad>();
    // The delegate gets its player before the connection is made, so each callback can reach it.
    _load->player = sharedAs<MoviePlayerController>();
    _connection = URLConnection::connectionWithRequest(URLRequest(_contentURL), _load);
}

void MoviePlayerController::pause() {
    // Pausing only changes the state; the connection and any end timer carry on.
    if (_playbackState == PlaybackState::Playing) {
        _playbackState = PlaybackState::Paused;
    }
}

void MoviePlayerController::stop() {
    MainThread::check("MoviePlayerController::stop");
    if (_underWay) {
        finish(FinishReason::UserExited);
    }
}

void MoviePlayerController::pressDone() { stop(); }

void MoviePlayerController::playToEnd() {
    // The end counts only once bytes have arrived, so a playToEnd during loading does nothing.
    if (_underWay && _receivedBytes) {
        finish(FinishReason::PlaybackEnded);
    }
}

void MoviePlayerController::showOverWindowIfOffScreen() {
    auto movie = view();
    if (movie->superview()) {
        return;
    }
    // A view already in a hierarchy is left where it is; with no key window the player plays
    // without showing itself.
    if (auto window = Application::sharedApplication()->keyWindow()) {
        movie->setFrame(window->bounds());
        window->addSubview(movie);
        _showsItself = true;
        _fullscreen = true;
    }
}

void MoviePlayerController::streamAnswered(int status, const std::string& durationText) {
    _status = status;
    // The header is read as seconds: "12.5" gives 12.5, while an empty, unreadable, negative or
    // infinite value gives 0, meaning the length is unknown.
    double seconds = std::strtod(durationText.c_str(), nullptr);
    _duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void MoviePlayerController::streamDataArrived() {
    // Only the first chunk of a successful answer acts; later chunks, and bytes from an error
    // answer, change nothing.
    if (_receivedBytes || !URLResponse::isSuccessStatusCode(_status)) {
        return;
    }
    // The strong reference keeps the player alive while observers of the load-state notification
    // run, and lends the timer's weak binding its target.
    auto keep = sharedAs<MoviePlayerController>();
    _receivedBytes = true;
    _loadState = LoadStatePlayable | LoadStatePlaythroughOK;
    _playbackState = PlaybackState::Playing;
    // With no known duration no end timer is set, and the movie plays until it is stopped.
    if (_duration > 0) {
        _endTimer = Timer::scheduledTimer(_duration, false, bindWeak(keep, &MoviePlayerController::playToEnd));
    }
    post(LoadStateDidChangeNotification);
}

void MoviePlayerController::streamEnded(const std::optional<Error>& error) {
    // The connection is done either way, so both it and its delegate are let go before the checks.
    _connection.reset();
    _load.reset();
    // A player that was already stopped or finished ignores the end of its stream.
    if (!_underWay) {
        return;
    }
    // The first matching case decides the error: a transport error, then 404 or 410 as not found,
    // then any other status that is not a success (500 gives "server status 500"), then a
    // successful answer with no bytes.
    if (error) {
        finish(FinishReason::PlaybackError, error);
    } else if (_status == 404 || _status == 410) {
        finish(FinishReason::PlaybackError, Error(ErrorDomain, StreamNotFoundError, "The stream could not be found."));
    } else if (!URLResponse::isSuccessStatusCode(_status)) {
        finish(FinishReason::PlaybackError,
               Error(ErrorDomain, StreamUnreachableError,
                     "The stream could not be opened (server status " + std::to_string(_status) + ")."));
    } else if (!_receivedBytes) {
        finish(FinishReason::PlaybackError, Error(ErrorDomain, StreamEmptyError, "The stream has nothing to play."));
    }
    // Otherwise the whole playlist is read, and the movie plays on until its end.
}

void MoviePlayerController::finish(FinishReason reason, const std::optional<Error>& error) {
    // Observers of the finish notification may drop the last owner of the player, so this
    // reference keeps it alive until finish returns.
    auto keep = sharedAs<MoviePlayerController>();
    // Clearing _underWay first makes a stop called during the notification do nothing.
    _underWay = false;
    if (_connection) {
        _connection->cancel();
        _connection.reset();
    }
    _load.reset();
    if (_endTimer) {
        _endTimer->invalidate();
        _endTimer.reset();
    }
    _playbackState = PlaybackState::Stopped;
    if (_showsItself && _view) {
        _view->removeFromSuperview();
        _showsItself = false;
    }
    // The reason is stored as its enum number: 0 for PlaybackEnded, 1 for PlaybackError, 2 for
    // UserExited.
    Value userInfo{{PlaybackDidFinishReasonUserInfoKey, static_cast<int>(reason)}};
    if (error) {
        // Each error is logged with the stream address and also put in the user information under
        // "error".
        Log::line("Movie player: " + error->localizedDescription() + " (" + _contentURL + ")");
        userInfo.set(ErrorUserInfoKey, error->asValue());
    }
    post(PlaybackDidFinishNotification, userInfo);
}

void MoviePlayerController::post(const char* name, const Value& userInfo) {
    NotificationCenter::defaultCenter().postNotificationName(name, sharedAs<MoviePlayerController>(), userInfo);
}

}  // namespace platform
