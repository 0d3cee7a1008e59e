/*
 * Reports a movie player's state to viewers and screen dumps through a plain pointer to it. Once
 * the player calls forgetPlayer, every query gives the stopped, empty or zero answer.
 */
#include "platform/ui/MovieView.h"

#include "platform/ui/MoviePlayerController.h"

namespace platform {

MovieView::MovieView(MoviePlayerController& player) : _player(&player) { setBackgroundColor(Color::blackColor()); }

std::string MovieView::stateName() const {
    if (!_player) {
        return "stopped";
    }
    switch (_player->playbackState()) {
        case MoviePlayerController::PlaybackState::Playing:
            return "playing";
        case MoviePlayerController::PlaybackState::Paused:
            return "paused";
        case MoviePlayerController::PlaybackState::Stopped:
        // Stopped and Interrupted both fall through to the loading check: while a connection is
        // open and the load state is still unknown the view reads "loading", otherwise "stopped".
        case MoviePlayerController::PlaybackState::Interrupted:
            break;
    }
    return _player->isPreparing() ? "loading" : "stopped";
}

std::string MovieView::contentURL() const { return _player ? _player->contentURL() : ""; }

double MovieView::duration() const { return _player ? _player->duration() : 0; }

std::string MovieView::textTreeLine() const {
    if (!_player) {
        return "movie player";
    }
    // Dumps name a paused movie as stopped, as they always have.
    std::string state = stateName();
    return "movie player " + _player->contentURL() + " (" + (state == "paused" ? "stopped" : state) + ")";
}

}  // namespace platform
