#pragma once

#include "platform/ui/NavigationBar.h"

// A navigation bar in the application's colours: each time it draws it reads
// the application plist ("velamorvik.plist") afresh, tints itself with
// "navBarRed", "navBarGreen" and "navBarBlue" (0–255) at the alpha
// "navBarAlpha" (0–1), and draws "bg_navbar.png" over its 320 × 44 points;
// from system 5.0 on the picture is also its background for the default
// metrics.
//
// drawRectCustom is that drawing for any bar: installed as the drawing of
// every navigation bar at start-up (VelaNavigationBarDrawing), it gives the
// bars the platform makes itself (the More list's) the same look.
class GXNavigationBar : public platform::NavigationBar {
public:
    using platform::NavigationBar::NavigationBar;

    void drawRect(const platform::Rect& rect) override;

    static void drawRectCustom(platform::NavigationBar& bar, const platform::Rect& rect);

    static constexpr const char* backgroundImageName = "bg_navbar.png";
};
