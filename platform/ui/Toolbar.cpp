/*
 * Lays out a toolbar's items from left to right. Each item has a natural width, and flexible
 * spaces share whatever width is left. itemFrames computes every item's rectangle; frameOfItem
 * reports one of them, and layoutSubviews applies them to the custom views that setItems added as
 * subviews.
 */
#include "platform/ui/Toolbar.h"

#include "platform/foundation/TextMeasurement.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/foundation/Image.h"

namespace platform {

namespace {
constexpr double margin = 6;
constexpr double spacing = 10;

// The first matching rule wins: explicit width, then custom view width, then image width plus 10,
// then 20 for an untitled system item, and otherwise the measured display title plus 20.
double naturalWidth(const BarButtonItem& item) {
    if (item.width() > 0) {
        return item.width();
    }
    if (item.customView()) {
        return item.customView()->frame().width();
    }
    if (item.image()) {
        return item.image()->width() + 10;
    }
    if (item.systemItem() && item.title().empty()) {
        return 20;
    }
    return TextMeasurement::sizeWithFont(item.displayTitle(), {true, 12}).width + 20;
}
}  // namespace

Toolbar::Toolbar() : View(Rect(0, 0, 320, 44)) {}

Toolbar::Toolbar(const Rect& frame) : View(frame) {}

std::shared_ptr<Image> Toolbar::backgroundImageForBarMetrics(BarMetrics metrics) const {
    auto found = _backgroundImages.find(metrics);
    return found == _backgroundImages.end() ? nullptr : found->second;
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    // Views from the previous items are removed first, so replaced items leave no stale subviews
    // behind.
    for (const auto& view : _customViews) {
        view->removeFromSuperview();
    }
    _customViews.clear();
    _items = std::move(items);
    for (const auto& item : _items) {
        if (item && item->customView()) {
            _customViews.push_back(item->customView());
            addSubview(item->customView());
        }
    }
    setNeedsLayout();
}

std::vector<Rect> Toolbar::itemFrames() const {
    double fixed = 0;
    int flexible = 0;
    for (const auto& item : _items) {
        if (item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace) {
            ++flexible;
        } else {
            fixed += naturalWidth(*item);
        }
    }
    // Example: on a 320-wide bar with items 60 and 80 wide around one flexible space, the gaps
    // total 20 and spare is 320 - 12 - 140 - 20 = 148, all of which goes to the flexible space.
    double gaps = _items.size() > 1 ? spacing * (_items.size() - 1) : 0;
    double spare = std::max(0.0, frame().width() - 2 * margin - fixed - gaps);
    std::vector<Rect> frames;
    double x = margin;
    for (const auto& item : _items) {
        bool isFlexible = item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace;
        double width = isFlexible ? (flexible ? spare / flexible : 0) : naturalWidth(*item);
        double height = item->customView() ? item->customView()->frame().height() : 30;
        frames.emplace_back(x, (frame().height() - height) / 2, width, height);
        x += width + spacing;
    }
    return frames;
}

Rect Toolbar::frameOfItem(std::size_t index) const {
    auto frames = itemFrames();
    return index < frames.size() ? frames[index] : Rect();
}

void Toolbar::layoutSubviews() {
    auto frames = itemFrames();
    for (std::size_t i = 0; i < _items.size(); ++i) {
        // Only views still parented here are moved, and only their x comes from the computed
        // frame; their width and height stay their own, and y is recentred.
        if (const auto& view = _items[i]->customView(); view && view->superview().get() == this) {
            Rect placed = frames[i];
            view->setFrame(Rect(placed.x(), (frame().height() - view->frame().height()) / 2, view->frame().width(),
                                view->frame().height()));
        }
    }
}

}  // namespace platform
