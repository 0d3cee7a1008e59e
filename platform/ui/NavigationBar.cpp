/*
 * Keeps a stack of navigation items and lays out the top item's custom views in the bar. Items are
 * pushed and popped at the back, so the top item is the last one and the back item the one before
 * it; the back button's visibility and title come from those two. Layout remembers which views it
 * placed, so it can remove them once they are no longer wanted and relayout when one of them
 * changes size. One drawing operation, held in a function-local static, draws every bar.
 */
#include "platform/ui/NavigationBar.h"

#include <algorithm>

#include "platform/foundation/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

namespace platform {

namespace {
NavigationBar::DrawingOperation& sharedDrawingOperation() {
    // The operation starts as the default one and is shared by every bar; setDrawingOperation
    // replaces it for all of them.
    static NavigationBar::DrawingOperation operation = NavigationBar::defaultDrawingOperation();
    return operation;
}
}  // namespace

NavigationBar::NavigationBar() : View(Rect(0, 0, 320, 44)) {}

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {}

void NavigationBar::setBackgroundImage(std::shared_ptr<Image> image, BarMetrics metrics) {
    _backgroundImages[metrics] = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<Image> NavigationBar::backgroundImageForBarMetrics(BarMetrics metrics) const {
    auto found = _backgroundImages.find(metrics);
    return found == _backgroundImages.end() ? nullptr : found->second;
}

// Each item is told which bar shows it; the animation flag is ignored.
void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
    _items = std::move(items);
    auto self = sharedAs<View>();
    for (const auto& item : _items) {
        item->setShowingBar(self);
    }
    setNeedsLayout();
}

void NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, bool) {
    // A null item is ignored.
    if (item) {
        item->setShowingBar(sharedAs<View>());
        _items.push_back(std::move(item));
        setNeedsLayout();
    }
}

void NavigationBar::layoutSubviews() {
    constexpr double margin = 5;
    // Left views sit 5 points from the left edge, right views 5 points from the right (in a bar
    // 320 wide, a 60-wide view goes at x 255), and the title view is centred (100 wide gives x
    // 110); all of them are centred vertically.
    std::vector<std::pair<std::shared_ptr<View>, double>> wanted;  // view and its x
    if (auto top = topItem()) {
        if (auto left = top->leftBarButtonItem(); left && left->customView()) {
            wanted.emplace_back(left->customView(), margin);
        }
        if (auto right = top->rightBarButtonItem(); right && right->customView()) {
            wanted.emplace_back(right->customView(), frame().width() - margin - right->customView()->frame().width());
        }
        if (auto titleView = top->titleView()) {
            wanted.emplace_back(titleView, (frame().width() - titleView->frame().width()) / 2);
        }
    }
    for (const auto& placed : _placedViews) {
        bool stays = std::any_of(wanted.begin(), wanted.end(),
                                 [&](const auto& entry) { return entry.first == placed; });
        // Views placed last time but not wanted now are removed, but only while this bar is still
        // their superview, so a view moved elsewhere is left alone.
        if (!stays && placed->superview().get() == this) {
            placed->removeFromSuperview();
        }
    }
    _placedViews.clear();
    for (const auto& [view, x] : wanted) {
        Rect frame = view->frame();
        view->setFrame(Rect(x, (this->frame().height() - frame.height()) / 2, frame.width(), frame.height()));
        // A view already in the bar is moved without being added again.
        if (view->superview().get() != this) {
            addSubview(view);
        }
        _placedViews.push_back(view);
    }
}

// A title view or a bar button's view that grows or shrinks (a title label
// sized to fit a new title) is placed again, centred in the bar.
void NavigationBar::subviewDidChangeSize(View& subview) {
    bool placedHere = std::any_of(_placedViews.begin(), _placedViews.end(),
                                  [&](const auto& placed) { return placed.get() == &subview; });
    if (placedHere) {
        setNeedsLayout();
    }
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItemAnimated(bool) {
    if (_items.empty()) {
        return nullptr;
    }
    auto top = _items.back();
    // Popping leaves the item's record of its bar as it was and only asks for a new layout.
    _items.pop_back();
    setNeedsLayout();
    return top;
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const { return _items.empty() ? nullptr : _items.back(); }

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return _items.size() < 2 ? nullptr : _items[_items.size() - 2];
}

bool NavigationBar::showsBackButton() const {
    auto top = topItem();
    // A back button needs an item below the top one, and shows only when the top item neither
    // hides it nor has a left button of its own.
    return backItem() && top && !top->hidesBackButton() && !top->leftBarButtonItem();
}

std::string NavigationBar::backButtonTitle() const {
    auto below = backItem();
    if (!below) {
        return "";
    }
    // The title comes from the item below: its back button's title when that is set and not empty,
    // else its own title, else "Back".
    if (below->backBarButtonItem() && !below->backBarButtonItem()->title().empty()) {
        return below->backBarButtonItem()->title();
    }
    return below->title().empty() ? "Back" : below->title();
}

bool NavigationBar::tapBackButton() {
    if (!showsBackButton()) {
        return false;
    }
    // The bar pops its top item itself only when the back action reports that it did not perform.
    if (!_backAction.perform(sharedAs<Object>())) {
        popNavigationItemAnimated(true);
    }
    return true;
}

NavigationBar::DrawingOperation NavigationBar::setDrawingOperation(DrawingOperation operation) {
    auto replaced = sharedDrawingOperation();
    // Passing an empty operation puts back the default one; the replaced operation is returned to
    // the caller.
    sharedDrawingOperation() = operation ? std::move(operation) : defaultDrawingOperation();
    return replaced;
}

NavigationBar::DrawingOperation NavigationBar::defaultDrawingOperation() {
    // The default draws only the Default-metrics background image, stretched over the rect, and
    // draws nothing when there is none.
    return [](NavigationBar& bar, const Rect& rect) {
        if (auto image = bar.backgroundImageForBarMetrics(BarMetrics::Default)) {
            image->drawInRect(rect.x(), rect.y(), rect.width(), rect.height());
        }
    };
}

void NavigationBar::drawRect(const Rect& rect) {
    // The operation is copied before it is called, so a replacement set while drawing does not
    // destroy the one that is running.
    auto operation = sharedDrawingOperation();
    operation(*this, rect);
}

}  // namespace platform
