#pragma once

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

namespace platform {
class ScrollView;
}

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

    // The scroll view a finger going down at the point would move, for a
    // drag followed as it goes; none under an alert or where nothing scrolls.
    static std::shared_ptr<platform::ScrollView> scrollViewAt(const platform::Point& point);

    // The journey command that drags the scroll view by (dx, dy) and lets go
    // ("pull N"); empty when no command does.
    static std::string journeyOfDrag(const std::shared_ptr<platform::ScrollView>& scrollView, double dx, double dy);

    // The wheel or the trackpad over the point: the innermost scroll view
    // there that can move that way moves its content by (dx, dy), within its
    // range (a wheel neither bounces nor pulls).
    static Result scroll(const platform::Point& point, double dx, double dy);
};
