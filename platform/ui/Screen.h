#pragma once

#include <memory>

#include "platform/ui/Geometry.h"
#include "platform/ui/Object.h"

namespace platform {

// The phone's screen: 320 points wide and 480 or 568 high; tests choose.
class Screen : public Object {
public:
    static std::shared_ptr<Screen> mainScreen();

    Rect bounds() const { return Rect(0, 0, 320, _height); }
    // The bounds less the status bar, while it shows.
    Rect applicationFrame() const;
    double scale() const { return _scale; }
    void setScale(double scale) { _scale = scale; }
    void setHeight(double height) { _height = height; }  // 480 or 568

    static constexpr double statusBarHeight = 20;

    void reset();  // 320 × 480 at scale 1

private:
    double _height = 480;
    double _scale = 1;
};

}  // namespace platform
