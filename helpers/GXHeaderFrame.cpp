/*
 * Computes view frames on a fixed 320-point-wide screen. Each main frame loses the header height
 * read from the defines; the segmented menu frame ignores the header.
 */
#include "helpers/GXHeaderFrame.h"

namespace {
constexpr double screenWidth = 320;
constexpr double contentHeight = 367;  // between the navigation bar and the tab bar
constexpr double segmentedMenuHeight = 40;
}  // namespace

double GXHeaderFrame::headerHeight(const platform::Value& defines) {
    const platform::Value& header = defines["header"];
    // The height counts only when showHeader is set; e.g. headerHeight 50 gives MainFrameFull 320
    // × 317.
    return header["showHeader"].flag() ? header["headerHeight"].real() : 0;
}

platform::Rect GXHeaderFrame::frame(Kind kind, double headerHeight) {
    switch (kind) {
        case Kind::MainFrameFull:
            return platform::Rect(0, 0, screenWidth, contentHeight - headerHeight);
        case Kind::MainFrameBelowSegmentedMenu:
            // Starts below the 40-point menu; with a header of 50 the height is 367 − 40 − 50 =
            // 277.
            return platform::Rect(0, segmentedMenuHeight, screenWidth,
                                  contentHeight - segmentedMenuHeight - headerHeight);
        case Kind::SegmentedMenuFrame:
            return platform::Rect(0, 0, screenWidth, segmentedMenuHeight);
    }
    // Reached only for a value outside the enum; answers an empty rect.
    return platform::Rect();
}
