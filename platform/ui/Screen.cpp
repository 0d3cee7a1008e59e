/*
 * Gives the process one shared Screen, put back to 320 × 480 at scale 1 by the SharedInstances
 * reset at its hardware stage.
 */
#include "platform/ui/Screen.h"

#include "platform/ui/Application.h"
#include "platform/foundation/SharedInstances.h"

namespace platform {

std::shared_ptr<Screen> Screen::mainScreen() {
    static auto screen = std::make_shared<Screen>();
    return screen;
}

Rect Screen::applicationFrame() const {
    // With the status bar showing on a 480-point screen this gives (0, 20, 320, 460); with it
    // hidden, (0, 0, 320, 480).
    bool statusBar = !Application::sharedApplication()->isStatusBarHidden();
    double top = statusBar ? statusBarHeight : 0;
    return Rect(0, top, 320, _height - top);
}

void Screen::reset() {
    _height = 480;
    _scale = 1;
}

namespace {
[[maybe_unused]] const bool resetRegistered = SharedInstances::registerReset("Screen", SharedInstances::Stage::hardware,
                                                                             [] { Screen::mainScreen()->reset(); });
}  // namespace

}  // namespace platform
