/*
 * Translates texts that controls already show: each current text is the string-table key and its
 * translation is written back in its place. The tab bar controller version walks both the screens'
 * items and the bar's own items, and remembers each item by pointer. That way an item reached by
 * both paths is translated only once; translating it a second time would look up its translation
 * as a key.
 */
#include "helpers/GXLocalize.h"

#include <memory>
#include <set>

#include "platform/foundation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TextView.h"

using platform::localizedString;

void GXLocalize(platform::Button& button) {
    // Only the normal state is read and written; titles set for other states stay as they are.
    button.setTitle(localizedString(button.titleForState(platform::ControlState::Normal)),
                    platform::ControlState::Normal);
}

void GXLocalize(platform::Label& label) { label.setText(localizedString(label.text())); }

void GXLocalize(platform::SegmentedControl& control) {
    for (int segment = 0; segment < control.numberOfSegments(); ++segment) {
        control.setTitle(localizedString(control.titleForSegmentAtIndex(segment)), segment);
    }
}

void GXLocalize(platform::TabBarController& controller) {
    // The bar's items are the screens' own items (and More's): translate each once.
    std::set<platform::TabBarItem*> translated;
    auto translate = [&](const std::shared_ptr<platform::TabBarItem>& item) {
        // insert answers false for an item already translated; a null item is skipped.
        if (item && translated.insert(item.get()).second) {
            item->setTitle(localizedString(item->title()));
        }
    };
    for (const auto& screen : controller.viewControllers()) {
        translate(screen->tabBarItem());
    }
    // The bar's items can include ones not reached through viewControllers, such as More's.
    for (const auto& item : controller.tabBar()->items()) {
        translate(item);
    }
}

void GXLocalize(platform::TextView& textView) { textView.setText(localizedString(textView.text())); }
