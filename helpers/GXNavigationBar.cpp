/*
 * Tints a navigation bar with colour components from the application plist and paints a background
 * picture. GXNavigationBar's own drawRect only calls the static drawRectCustom, which works on any
 * bar.
 */
#include "helpers/GXNavigationBar.h"

#include "helpers/GXSystemVersion.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/PropertyList.h"

using namespace platform;

namespace {

Value applicationDefines() {
    std::string path = Bundle::mainBundle()->pathForResource("velamorvik", "plist");
    // The plist is found and read again on every draw; nothing is kept.
    return path.empty() ? Value() : PropertyList::dictionaryWithContentsOfFile(path);
}

}  // namespace

void GXNavigationBar::drawRect(const Rect& rect) { drawRectCustom(*this, rect); }

void GXNavigationBar::drawRectCustom(NavigationBar& bar, const Rect&) {
    Value defines = applicationDefines();
    // Components on a 0–255 scale are divided by 255, e.g. navBarRed 51 gives 0.2; the alpha is
    // used as it stands.
    bar.setTintColor(Color(defines["navBarRed"].real() / 255, defines["navBarGreen"].real() / 255,
                           defines["navBarBlue"].real() / 255, defines["navBarAlpha"].real()));

    auto background = Image::named(backgroundImageName);
    if (!background) {
        // Without the picture, only the tint is applied.
        return;
    }
    // Always 320 × 44 whatever rect is asked for.
    background->drawInRect(0, 0, 320, 44);
    // Setting the background asks for another drawing: only when it changes.
    if (GXSystemVersion::systemVersionIsAtLeast("5.0") &&
        bar.backgroundImageForBarMetrics(BarMetrics::Default) != background) {
        bar.setBackgroundImage(background, BarMetrics::Default);
    }
}
