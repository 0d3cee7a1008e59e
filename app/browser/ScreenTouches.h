#pragma once

#include <string>

#include "platform/ui/Geometry.h"

// A finger on the screen at a point in window coordinates: what it touches
// there is found as the phone would find it (the frontmost visible view
// under the point), then the reader's action is done on that view. Runs on
// the main thread; each call answers what happened, for the person at the
// page.
class ScreenTouches {
public:
    struct Result {
        bool acted = false;
        std::string what;  // what was touched, or why nothing was
        // The journey command that does the same ("row 0 3", "tab Blog"); empty when none does.
        std::string journey;
    };

    static bool isOnScreen(const platform::Point& point);

    // A tap: a control, a row (its accessory button at the row's right end),
    // a segment, a tab of the tab bar, an item of a toolbar or of the
    // navigation bar (the back button at its left end).
    static Result tap(const platform::Point& point);

    // The finger goes down at `start`, moves by (dx, dy) and lets go: the
    // scroll view under it follows (a list dragged down past its top and let
    // go is a pull).
    static Result drag(const platform::Point& start, double dx, double dy);
};
