/*
 * Builds the 320-point bottom toolbar in one of three layouts. It makes the share, previous and
 * next items and one kept flexible space, then puts the chosen ones on the bar. It returns all of
 * them so the caller can later enable or disable the arrows; items a layout leaves out are still
 * made and returned.
 */
#include "shareModule/ShareToolbar.h"

#include "platform/foundation/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/BarStyle.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"

using namespace platform;

namespace {

constexpr double toolbarHeight = 44;

std::shared_ptr<BarButtonItem> flexibleSpace() {
    // A new spacer is made on each call, since a layout can ask for several at once.
    return std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::FlexibleSpace, TargetAction());
}

}  // namespace

ShareToolbar ShareToolbar::make(Layout layout, const Color& tint, TargetAction share, TargetAction goBack,
                                TargetAction goForward) {
    // Screens 568 points tall or more put the bar at 460, others at 372; adding the 44-point
    // height, it ends at 504 or 416.
    double y = Screen::mainScreen()->bounds().height() >= 568 ? 460 : 372;
    ShareToolbar made;
    made.toolbar = std::make_shared<Toolbar>(Rect(0, y, 320, toolbarHeight));
    made.toolbar->setBarStyle(BarStyle::Default);
    made.toolbar->setTintColor(tint);
    made.space = flexibleSpace();
    made.shareButton = std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::Action, std::move(share));
    made.leftButton = std::make_shared<BarButtonItem>(Image::named("toolbar_previous.png"), BarButtonItem::Style::Plain,
                                                      std::move(goBack));
    made.rightButton = std::make_shared<BarButtonItem>(Image::named("toolbar_next.png"), BarButtonItem::Style::Plain,
                                                       std::move(goForward));
    switch (layout) {
        case Layout::SharingOnly:
            made.toolbar->setItems(
                {flexibleSpace(), flexibleSpace(), made.shareButton, flexibleSpace(), flexibleSpace()});
            break;
        case Layout::PageNavigation:
            // The kept space sits left of the share button and a fresh one right of it, which
            // pushes the arrows to the edges.
            made.toolbar->setItems({made.leftButton, made.space, made.shareButton, flexibleSpace(), made.rightButton});
            break;
        case Layout::PageNavigationWithoutSharing:
            made.toolbar->setItems({made.leftButton, made.space, made.rightButton});
            break;
    }
    return made;
}
