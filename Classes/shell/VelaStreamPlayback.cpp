/*
 * Routes a resolved stream address either to the Live screen or to a VelaPlaybackController made
 * on first use, which gets the same current-screen provider. The live channel starts on the Live
 * screen when its tab is showing. Otherwise it plays through the controller only when the
 * controller or the current screen is waiting for it. Every other programme goes straight to the
 * controller.
 */
#include "Classes/shell/VelaStreamPlayback.h"

#include "Classes/live/LiveStreamRootViewController.h"
#include "Classes/shared/PlaybackDidFailReceiver.h"
#include "Classes/shared/VelaStreamResolver.h"

VelaStreamPlayback::VelaStreamPlayback(VelaPlaybackController::ScreenProvider currentScreen)
    : _currentScreen(std::move(currentScreen)) {}

void VelaStreamPlayback::playStreamURL(const std::string& streamURL, int progId, LiveStreamRootViewController& live,
                                       bool liveTabShowing) {
    if (progId == VelaStreamResolver::liveProgId) {
        // The live address is stored on Live in every case, so it is there when the Live tab is
        // opened later.
        live.setStreamUrl(streamURL);
        if (liveTabShowing) {
            live.startLive();
            return;
        }
        // A headline or a notification naming the live channel: it plays as
        // their clips do, so the screen waiting for it is answered.
        if (!streamAwaitedElsewhere(progId)) {
            // Nobody else is waiting, so nothing plays now and only the stored address remains.
            return;
        }
    }
    controller().playStreamURL(streamURL, progId);
}

bool VelaStreamPlayback::streamAwaitedElsewhere(int progId) {
    // The controller is asked only if it already exists, so checking never creates one.
    if (_controller && _controller->isExpecting(progId)) {
        return true;
    }
    auto current = _currentScreen ? _currentScreen() : nullptr;
    // The current screen counts only when it is a PlaybackDidFailReceiver; a missing provider or
    // screen gives false.
    auto waiting = std::dynamic_pointer_cast<PlaybackDidFailReceiver>(current);
    return waiting && waiting->isWaitingForStream(progId);
}

void VelaStreamPlayback::orientationChanged() {
    // With no controller no clip was ever asked for, so there is nothing to tell.
    if (_controller) {
        _controller->orientationChanged();
    }
}

VelaPlaybackController& VelaStreamPlayback::controller() {
    if (!_controller) {
        _controller = std::make_shared<VelaPlaybackController>(_currentScreen);
    }
    return *_controller;
}
