#pragma once

namespace platform {
class NavigationBar;
}

// Gives every navigation bar of the process the application's look
// (GXNavigationBar::drawRectCustom), including the bars the platform makes
// itself. The program installs it before the application starts.
class VelaNavigationBarDrawing {
public:
    // The bar background picture, for systems that draw it (5.0 on).
    static void setBackgroundPicture(platform::NavigationBar& bar);
    // The bar drawn by the application (its tag says so), for systems before 5.0.
    static void redrawAsCustomBar(platform::NavigationBar& bar);

    static void install();
    // The toolkit's own drawing again (tests).
    static void uninstall();
    static bool isInstalled();
};
