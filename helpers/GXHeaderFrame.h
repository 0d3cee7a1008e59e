#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

// The frames of the framework's views, which leave room at the top for the
// header strip when defines.plist asks for one.
class GXHeaderFrame {
public:
    enum class Kind {
        MainFrameFull,                // 0, 0, 320 × (367 − header)
        MainFrameBelowSegmentedMenu,  // 0, 40, 320 × (327 − header)
        SegmentedMenuFrame,           // 0, 0, 320 × 40
    };

    // "header" → "headerHeight" of the defines when "header" → "showHeader"
    // is true; 0 otherwise.
    static double headerHeight(const platform::Value& defines);

    static platform::Rect frame(Kind kind, double headerHeight);
};
