#pragma once

// Gives every navigation bar of the process the application's look
// (GXNavigationBar::drawRectCustom), including the bars the platform makes
// itself. The program installs it before the application starts.
class VelaNavigationBarDrawing {
public:
    static void install();
    // The toolkit's own drawing again (tests).
    static void uninstall();
    static bool isInstalled();
};
