#include "Classes/shell/VelaStreamPlayback.h"

#include "Classes/live/LiveStreamRootViewController.h"
#include "Classes/shared/VelaStreamResolver.h"

VelaStreamPlayback::VelaStreamPlayback(VelaPlaybackController::ScreenProvider currentScreen)
    : _currentScreen(std::move(currentScreen)) {}

void VelaStreamPlayback::playStreamURL(const std::string& streamURL, int progId, LiveStreamRootViewController& live,
                                       bool liveTabShowing) {
    if (progId == VelaStreamResolver::liveProgId) {
        live.setStreamUrl(streamURL);
        if (liveTabShowing) {
            live.startLive();
        }
        return;
    }
    controller().playStreamURL(streamURL, progId);
}

void VelaStreamPlayback::orientationChanged() {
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
