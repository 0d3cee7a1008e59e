#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"

namespace platform {
class MoviePlayerController;
class MoviePlayerViewController;
class ViewController;
}  // namespace platform

class MoviePlayback;
class VideoLoadingOverlay;

// The application delegate's playback of clips: a resolved stream address is
// played full screen from the screen on top of the selected tab (closing a
// page flicker it shows first), an empty address is reported in the "Error"
// alert, and when a clip has finished the screen that asked hears it. When
// no player comes of an answer (no stream, or no screen that can show it),
// or the player could not open the stream, that screen hears that playback
// failed: a clip that never played is not reported as watched.
class VelaPlaybackController : public std::enable_shared_from_this<VelaPlaybackController> {
public:
    using ScreenProvider = std::function<std::shared_ptr<platform::ViewController>()>;

    // `currentViewController` answers the screen on top of the selected tab.
    explicit VelaPlaybackController(ScreenProvider currentViewController);

    // The stream for `progId` is coming for `screen`, which is not
    // necessarily the one on top when it plays (a notification's
    // programme): its end goes to that screen only if it is on top by then.
    void expectStreamFor(int progId, const std::shared_ptr<platform::ViewController>& screen);
    bool isExpecting(int progId) const { return _expectedStream && _expectedStream->progId == progId; }
    void playStreamURL(const std::string& streamURL, int progId);
    void cancelVideoLoading();
    void movieLoadStateDidChange(const platform::Notification& notification);
    void moviePlayBackDidFinish(const platform::Notification& notification);
    void orientationChanged();

    std::shared_ptr<platform::MoviePlayerViewController> movieViewController() const;
    std::shared_ptr<platform::MoviePlayerController> controller() const;
    std::shared_ptr<VideoLoadingOverlay> playerBackgroundView() const;

    // The "Error" alert, unless the same one is on screen already (two
    // screens asked for the same stream).
    static void showNoStreamAlert();

private:
    std::shared_ptr<MoviePlayback> playback();
    void presentPlayer(const std::string& streamURL);
    void tellCurrentScreenPlaybackFailed();

    struct ExpectedStream {
        int progId;
        std::weak_ptr<platform::ViewController> screen;
    };

    ScreenProvider _currentViewController;
    std::shared_ptr<MoviePlayback> _playback;
    std::optional<ExpectedStream> _expectedStream;
    // Set while the clip playing is one asked for on a screen's behalf.
    std::optional<std::weak_ptr<platform::ViewController>> _playingFor;
};
