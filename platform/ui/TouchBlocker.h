#pragma once

#include <memory>

namespace platform {

class View;

// What keeps a finger from reaching a view on screen. An alert or action
// sheet takes every touch until it is answered; so does a view in front that
// spans the whole window and takes touches, such as the dimmed overlay a
// screen shows while it works: nothing behind it can be tapped, typed into,
// dragged or chosen, whoever does the touching (journeys, the simulator).
class TouchBlocker {
public:
    // The window-wide view in front of `view` that takes its touches, if any.
    static std::shared_ptr<View> coverInFrontOf(const View& view);
    // Whether a touch on `view` is taken by an alert or a cover instead.
    static bool blocks(const View& view);
};

}  // namespace platform
