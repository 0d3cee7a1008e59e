#pragma once

#include <memory>

namespace platform {

class View;

// What keeps a finger from reaching a view on screen: a view in front of it
// that spans the whole window and takes touches, such as the dimmed overlay
// a screen shows while it works. Such a view takes every touch; nothing
// behind it can be tapped, typed into, dragged or chosen, whoever does the
// touching (journeys, the simulator). Alerts and action sheets are not views
// of the window and are not counted here.
class TouchBlocker {
public:
    // The window-wide view in front of `view` that takes its touches, if any.
    static std::shared_ptr<View> coverInFrontOf(const View& view);
    // Whether a touch on `view` is taken by such a cover instead.
    static bool blocks(const View& view);
};

}  // namespace platform
