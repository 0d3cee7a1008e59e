#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Error.h"
#include "platform/ui/TargetAction.h"

namespace platform {
class MoviePlayerController;
class MoviePlayerViewController;
class ViewController;
}  // namespace platform

class VideoLoadingOverlay;

// One owner's full-screen playback (the application delegate has one, the
// Live screen another): the player, the loading overlay laid over it until
// the stream has loaded, the network activity indicator and the player's
// notifications, which go to the owner's handlers.
//
// On systems from 3.2 on the player is the full-screen player screen, which
// the owner presents; before that a plain player shows itself while it plays.
// The overlay is made once and reused for every playback.
class MoviePlayback : public std::enable_shared_from_this<MoviePlayback> {
public:
    using Handler = std::function<void(const platform::Notification&)>;

    // `cancel` is what the overlay's "Tap to cancel" button does.
    MoviePlayback(Handler loadStateChanged, Handler playbackFinished, platform::TargetAction cancel);
    ~MoviePlayback();

    static bool systemHasPlayerScreen();

    // The player screen for the address, with the overlay on the player's view
    // and the notifications observed; the owner presents it.
    std::shared_ptr<platform::MoviePlayerViewController> preparePlayerScreen(const std::string& streamURL);
    // Older systems: the plain player plays the address.
    void playWithPlainPlayer(const std::string& streamURL);

    // What the owner's handlers do alike.
    void loadStateDidChange();
    // Answers the error the player reported, shown to the reader in an alert.
    std::optional<platform::Error> playbackDidFinish(const platform::Notification& notification);
    void cancel();
    // The device turned: the overlay follows.
    void orientationChanged();

    const std::shared_ptr<platform::MoviePlayerViewController>& movieViewController() const {
        return _movieViewController;
    }
    const std::shared_ptr<platform::MoviePlayerController>& controller() const { return _controller; }
    std::shared_ptr<VideoLoadingOverlay> playerBackgroundView() const { return _playerBackgroundView; }
    bool isOverlayShown() const;

private:
    std::shared_ptr<VideoLoadingOverlay> overlay();
    void observe(const std::shared_ptr<platform::MoviePlayerController>& player, bool loadState);
    void stopObserving(const std::string& name);
    void releasePlainPlayer();

    Handler _loadStateChanged;
    Handler _playbackFinished;
    platform::TargetAction _cancel;
    std::shared_ptr<platform::MoviePlayerViewController> _movieViewController;
    std::shared_ptr<platform::MoviePlayerController> _controller;
    std::shared_ptr<VideoLoadingOverlay> _playerBackgroundView;
};
