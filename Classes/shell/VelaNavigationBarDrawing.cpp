/*
 * Swaps the toolkit's process-wide navigation bar drawing operation for
 * GXNavigationBar::drawRectCustom and keeps the operation it replaced, so uninstall can put that
 * one back. A single static Installation record makes repeated install or uninstall calls do
 * nothing. The two per-bar helpers either give a bar the background picture or tag it and mark it
 * for redrawing.
 */
#include "Classes/shell/VelaNavigationBarDrawing.h"

#include "helpers/GXNavigationBar.h"
#include "platform/foundation/Image.h"
#include "platform/ui/NavigationBar.h"

using platform::NavigationBar;

namespace {

constexpr int customDrawnBarTag = 2;
constexpr const char* navigationBarBackground = "bg_navbar.png";

struct Installation {
    bool installed = false;
    NavigationBar::DrawingOperation replaced;
};

Installation& installation() {
    static Installation state;
    return state;
}

}  // namespace

void VelaNavigationBarDrawing::install() {
    auto& state = installation();
    if (state.installed) {
        return;
    }
    // setDrawingOperation hands back the operation it replaces, and that is the one restored
    // later.
    state.replaced = NavigationBar::setDrawingOperation(&GXNavigationBar::drawRectCustom);
    state.installed = true;
}

void VelaNavigationBarDrawing::uninstall() {
    auto& state = installation();
    if (!state.installed) {
        return;
    }
    NavigationBar::setDrawingOperation(std::move(state.replaced));
    // Resetting clears both the flag and the stored operation, so the next install captures
    // whatever is current then.
    state = Installation{};
}

bool VelaNavigationBarDrawing::isInstalled() { return installation().installed; }

void VelaNavigationBarDrawing::setBackgroundPicture(NavigationBar& bar) {
    bar.setBackgroundImage(platform::Image::named(navigationBarBackground), platform::BarMetrics::Default);
}

void VelaNavigationBarDrawing::redrawAsCustomBar(NavigationBar& bar) {
    bar.setTag(customDrawnBarTag);
    bar.setNeedsDisplay();
}
