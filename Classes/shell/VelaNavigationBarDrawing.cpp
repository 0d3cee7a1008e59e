#include "Classes/shell/VelaNavigationBarDrawing.h"

#include "helpers/GXNavigationBar.h"

using platform::NavigationBar;

namespace {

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
    state.replaced = NavigationBar::setDrawingOperation(&GXNavigationBar::drawRectCustom);
    state.installed = true;
}

void VelaNavigationBarDrawing::uninstall() {
    auto& state = installation();
    if (!state.installed) {
        return;
    }
    NavigationBar::setDrawingOperation(std::move(state.replaced));
    state = Installation{};
}

bool VelaNavigationBarDrawing::isInstalled() { return installation().installed; }
