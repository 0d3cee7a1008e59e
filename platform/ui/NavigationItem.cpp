/*
 * Setters that change what the bar lays out store the value and ask the bar showing this item,
 * held weakly, to lay out again; their animated flags are ignored.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/View.h"

namespace platform {

void NavigationItem::changed() {
    // With no bar set, or the bar gone, the change is only stored.
    if (auto bar = _bar.lock()) {
        bar->setNeedsLayout();
    }
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    _titleView = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
    _left = std::move(item);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
    _right = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
    _hidesBackButton = hides;
    changed();
}

}  // namespace platform
