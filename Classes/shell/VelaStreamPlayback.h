#pragma once

#include <memory>
#include <string>

#include "Classes/shared/VelaPlaybackController.h"

class LiveStreamRootViewController;

// The shell's part in playing what the stream resolver finds: the live
// channel's address goes to the Live screen, which starts it when its tab is
// showing; any other clip, and the live channel asked for by another screen
// (a headline, a notification's programme), plays full screen over the
// current screen through a VelaPlaybackController, made on first use. Main
// thread only.
class VelaStreamPlayback {
public:
    explicit VelaStreamPlayback(VelaPlaybackController::ScreenProvider currentScreen);

    void playStreamURL(const std::string& streamURL, int progId, LiveStreamRootViewController& live,
                       bool liveTabShowing);
    void orientationChanged();

    VelaPlaybackController& controller();
    // None until a clip was asked for.
    const std::shared_ptr<VelaPlaybackController>& existingController() const { return _controller; }

private:
    // Whether a screen other than Live asked for the stream of `progId`.
    bool streamAwaitedElsewhere(int progId);

    VelaPlaybackController::ScreenProvider _currentScreen;
    std::shared_ptr<VelaPlaybackController> _controller;
};
