/*
 * Turns a point from the page into a touch on the live view tree. viewAt picks the frontmost
 * visible view under the point, and enclosing climbs its superviews to the first view of each kind
 * that tap handles, tried in a fixed order of priority. tap, drag and scroll refuse while any
 * alert is presented. Helpers for tab bars, segments, rows, navigation bars and toolbars map the
 * point to an item and act through Interaction. Each result also carries the journey command that
 * would repeat the act, or an empty one when no command does.
 */
#include "app/browser/ScreenTouches.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TouchBlocker.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// The width at a row's right end where its accessory button takes the touch.
constexpr double accessoryWidth = 44;

// The right and bottom edges are excluded: for a rect at x 0 that is 100 wide, x 100 is outside,
// so two views side by side never both contain the point.
bool contains(const Rect& rect, const Point& point) {
    return point.x >= rect.x() && point.x < rect.x() + rect.width() && point.y >= rect.y() &&
           point.y < rect.y() + rect.height();
}

// The frontmost visible view under the point: visible views come back to
// front, parents before their subviews.
std::shared_ptr<View> viewAt(const Point& point) {
    auto views = ViewFinder::visibleViews();
    // Going backwards reaches the frontmost view first, and because parents come before their
    // subviews, the deepest view under the point wins over its parent.
    for (auto view = views.rbegin(); view != views.rend(); ++view) {
        if (contains(ViewFinder::visibleRect(**view), point)) {
            return *view;
        }
    }
    return nullptr;
}

template <class T>
std::shared_ptr<T> enclosing(std::shared_ptr<View> view) {
    // The search starts with the view itself, so a view that is already a T is answered, and a
    // null start answers null.
    for (; view; view = view->superview()) {
        if (auto typed = std::dynamic_pointer_cast<T>(view)) {
            return typed;
        }
    }
    return nullptr;
}

ScreenTouches::Result result(bool acted, std::string what, std::string journey = "") {
    return {acted, std::move(what), std::move(journey)};
}

// "tap TITLE" for a title a journey's tap finds; nothing for an untitled item.
std::string tapByTitle(const std::string& title) { return title.empty() ? "" : "tap " + title; }

bool takesTouches(const View& view) {
    // A view takes touches only when it and every one of its ancestors has interaction enabled and
    // no touch blocker covers it.
    for (auto current = view.sharedAs<View>(); current; current = current->superview()) {
        if (!current->isUserInteractionEnabled()) {
            return false;
        }
    }
    return !TouchBlocker::blocks(view);
}

bool scrolls(const ScrollView& scrollView) {
    return scrollView.isScrollEnabled() && ViewFinder::isVisible(scrollView) && takesTouches(scrollView);
}

// Whether the content has room to move along the axis the wheel turns.
bool movesAlong(const ScrollView& scrollView, bool vertical) {
    Point least = scrollView.minimumContentOffset();
    Point most = scrollView.maximumContentOffset();
    // A range of zero, with content no larger than the view, counts as no room.
    return vertical ? most.y > least.y : most.x > least.x;
}

ScreenTouches::Result tapTabBar(const std::shared_ptr<TabBar>& bar, const Point& point) {
    if (bar->items().empty()) {
        return result(false, "an empty tab bar");
    }
    Rect frame = ViewFinder::visibleRect(*bar);
    // Tabs are taken as equal slots across the visible width: 4 items on a bar 320 wide give slots
    // of 80, so x 250 falls on index 3.
    double slot = frame.width() / static_cast<double>(bar->items().size());
    int index = static_cast<int>((point.x - frame.x()) / slot);
    // The index is not clamped here; selectTab's answer decides whether a tab was chosen, and a
    // title is read only for an index within the items.
    bool selected = Interaction::selectTab(index);
    std::string title = index >= 0 && index < static_cast<int>(bar->items().size()) ? bar->items()[index]->title() : "";
    return result(selected, "tab " + std::to_string(index), title.empty() ? "" : "tab " + title);
}

ScreenTouches::Result tapNavigationBar(const std::shared_ptr<NavigationBar>& bar, const Point& point) {
    Rect frame = ViewFinder::visibleRect(*bar);
    // The bar is split in thirds: the left third goes to the back button or the left item, the
    // right third to the right item, and anything else counts as a touch on the title, which does
    // nothing.
    double third = frame.width() / 3;
    auto top = bar->topItem();
    if (point.x < frame.x() + third) {
        if (bar->showsBackButton()) {
            return result(Interaction::tapBackButton(), "the back button", "back");
        }
        if (top && top->leftBarButtonItem()) {
            auto item = top->leftBarButtonItem();
            return result(Interaction::tapBarButtonItem(item), "the bar's left button",
                          tapByTitle(item->displayTitle()));
        }
    } else if (point.x >= frame.x() + 2 * third && top && top->rightBarButtonItem()) {
        auto item = top->rightBarButtonItem();
        return result(Interaction::tapBarButtonItem(item), "the bar's right button", tapByTitle(item->displayTitle()));
    }
    return result(false, "the navigation bar's title");
}

ScreenTouches::Result tapToolbar(const std::shared_ptr<Toolbar>& toolbar, const Point& point) {
    for (std::size_t index = 0; index < toolbar->items().size(); ++index) {
        // Item frames are in the toolbar's coordinates, so each is converted to the window's
        // coordinates, where the point is.
        if (contains(toolbar->convertRectToWindow(toolbar->frameOfItem(index)), point)) {
            const auto& item = toolbar->items()[index];
            return result(Interaction::tapBarButtonItem(item), "the toolbar's " + item->displayTitle(),
                          tapByTitle(item->displayTitle()));
        }
    }
    return result(false, "the toolbar between its items");
}

ScreenTouches::Result tapSegment(const std::shared_ptr<SegmentedControl>& control, const Point& point) {
    Rect frame = control->frameInWindow();
    int count = control->numberOfSegments();
    if (count == 0) {
        return result(false, "an empty segmented control");
    }
    // For 3 segments across 300 points starting at x 10, a touch at x 215 gives 205 / 100, so
    // index 2; the clamp keeps a point beyond the frame's ends within 0 to count - 1.
    int index = static_cast<int>((point.x - frame.x()) / (frame.width() / count));
    index = std::clamp(index, 0, count - 1);
    return result(Interaction::tapSegment(control, index), "segment " + std::to_string(index),
                  "segment " + std::to_string(index));
}

ScreenTouches::Result tapCell(const std::shared_ptr<TableViewCell>& cell, const std::shared_ptr<View>& touched,
                              const Point& point) {
    auto table = enclosing<TableView>(cell->superview());
    auto indexPath = table ? table->indexPathForCell(*cell) : std::nullopt;
    // A cell with no enclosing table, or one the table has no index path for, is taken as a row
    // being removed, and nothing is tapped.
    if (!indexPath) {
        return result(false, "a row that is leaving");
    }
    std::string place = std::to_string(indexPath->section) + " " + std::to_string(indexPath->row);
    std::string row = "row " + place;
    Rect frame = cell->frameInWindow();
    // Only a detail disclosure accessory claims the rightmost 44 points: on a row 320 wide
    // starting at x 0, touches from x 276 on go to the accessory.
    bool onAccessory = cell->accessoryType() == TableViewCell::AccessoryType::DetailDisclosureButton &&
                       point.x >= frame.x() + frame.width() - accessoryWidth;
    if (onAccessory) {
        return result(Interaction::tapAccessory(table, *indexPath), "the accessory of " + row, "accessory " + place);
    }
    // A control inside the row (a switch, a button) takes the touch itself.
    if (touched != cell && enclosing<Control>(touched)) {
        // Only a switch has a journey command; other controls come back with none, and the caller
        // then records the tap as a comment.
        bool isSwitch = enclosing<Switch>(touched) != nullptr;
        return result(Interaction::tap(touched), "a control in " + row, isSwitch ? "switch " + place : "");
    }
    return result(Interaction::tapRow(table, *indexPath), row, row);
}

// Whether a drag is what the journey command "pull" does: down, on the scroll
// view a journey pulls (the last on screen that does not page sideways), and
// with no sideways part that would move it (its content is no wider than it).
bool isPullOfTheJourneys(const std::shared_ptr<ScrollView>& scrollView, double dx, double dy) {
    auto scrollViews = ViewFinder::viewsOfClass<ScrollView>();
    // Paging scroll views are dropped first, so the journey's pull target is the last scroll view
    // on screen that does not page.
    std::erase_if(scrollViews, [](const std::shared_ptr<ScrollView>& view) { return view->isPagingEnabled(); });
    // dy must round to at least 1 (a dy of 0.4 is no pull), and a sideways part is ignored when
    // the content is no wider than the view.
    return std::round(dy) > 0 && !scrollViews.empty() && scrollViews.back() == scrollView &&
           (std::round(dx) == 0 || scrollView->contentSize().width <= scrollView->bounds().width());
}

}  // namespace

bool ScreenTouches::isOnScreen(const Point& point) {
    Rect bounds = Screen::mainScreen()->bounds();
    double width = bounds.width();
    double height = bounds.height();
    // A screen turned with the phone is laid out as wide as the phone is high.
    auto window = Interaction::keyWindow();
    if (auto top = window ? window->topViewController() : nullptr) {
        auto orientation = top->interfaceOrientation();
        if (orientation == InterfaceOrientation::LandscapeLeft || orientation == InterfaceOrientation::LandscapeRight) {
            // A 320 by 480 screen in landscape accepts x up to just under 480 and y up to just
            // under 320.
            std::swap(width, height);
        }
    }
    return point.x >= 0 && point.y >= 0 && point.x < width && point.y < height;
}

ScreenTouches::Result ScreenTouches::tap(const Point& point) {
    if (!PresentedAlerts::all().empty()) {
        return result(false, "the alert on screen takes every touch");
    }
    auto touched = viewAt(point);
    if (!touched) {
        return result(false, "nothing there");
    }
    // The checks run from specific to general: text inputs come before rows, so a field inside a
    // row takes the keyboard, and rows come before plain controls, so a control in a row goes
    // through tapCell and its index path.
    if (auto bar = enclosing<TabBar>(touched)) {
        return tapTabBar(bar, point);
    }
    if (auto control = enclosing<SegmentedControl>(touched)) {
        return tapSegment(control, point);
    }
    // A text input takes the keyboard, as a finger on it does, also inside a row.
    if (auto field = enclosing<TextField>(touched)) {
        bool tapped = Interaction::tap(field);
        // becomeFirstResponder is asked only when the field is not already editing.
        bool editing = field->isEditing() || field->becomeFirstResponder();
        return result(tapped || editing, "a text field");
    }
    if (auto textView = enclosing<TextView>(touched); textView && textView->isEditable()) {
        bool editing = textView->isFirstResponder() || textView->becomeFirstResponder();
        return result(editing, "a text view");
    }
    if (auto cell = enclosing<TableViewCell>(touched)) {
        return tapCell(cell, touched, point);
    }
    if (auto control = enclosing<Control>(touched)) {
        auto button = std::dynamic_pointer_cast<Button>(control);
        // Only a Button with a non-empty current title yields a journey command.
        return result(Interaction::tap(control), "a " + control->kindName(),
                      button ? tapByTitle(button->currentTitle()) : "");
    }
    if (auto bar = enclosing<NavigationBar>(touched)) {
        return tapNavigationBar(bar, point);
    }
    if (auto toolbar = enclosing<Toolbar>(touched)) {
        return tapToolbar(toolbar, point);
    }
    if (enclosing<WebView>(touched)) {
        // Taps on a web view are not passed on; they are reported as not acted.
        return result(false, "the web page (its links take the taps)");
    }
    return result(Interaction::tap(touched), "a " + touched->kindName());
}

ScreenTouches::Result ScreenTouches::drag(const Point& start, double dx, double dy) {
    if (!PresentedAlerts::all().empty()) {
        return result(false, "the alert on screen takes every touch");
    }
    // A null view from viewAt makes enclosing answer null, so an empty point and a point with no
    // scroll view give the same answer. Unlike scrollViewAt, there is no check here that the
    // scroll view is enabled or visible.
    auto scrollView = enclosing<ScrollView>(viewAt(start));
    if (!scrollView) {
        return result(false, "nothing there scrolls");
    }
    // The journey is worked out before the drag moves the content, while the scroll views and
    // their sizes are as the finger found them.
    std::string journey = journeyOfDrag(scrollView, dx, dy);
    return result(Interaction::drag(scrollView, std::round(dx), std::round(dy)), "a " + scrollView->kindName(),
                  journey);
}

std::string ScreenTouches::journeyOfDrag(const std::shared_ptr<ScrollView>& scrollView, double dx, double dy) {
    // The argument is dy rounded to the nearest whole point: a dy of 120.6 gives "pull 121".
    return isPullOfTheJourneys(scrollView, dx, dy) ? "pull " + std::to_string(std::lround(dy)) : "";
}

std::shared_ptr<ScrollView> ScreenTouches::scrollViewAt(const Point& point) {
    if (!PresentedAlerts::all().empty()) {
        return nullptr;
    }
    auto scrollView = enclosing<ScrollView>(viewAt(point));
    // Only a scroll view that scrolls now (enabled, visible and taking touches) is answered.
    return scrollView && scrolls(*scrollView) ? scrollView : nullptr;
}

ScreenTouches::Result ScreenTouches::scroll(const Point& point, double dx, double dy) {
    if (!PresentedAlerts::all().empty()) {
        return result(false, "the alert on screen takes every touch");
    }
    // The wheel counts as vertical when |dy| is at least |dx|, so a tie goes vertical.
    bool vertical = std::fabs(dy) >= std::fabs(dx);
    // Starting from the innermost scroll view and climbing outward, views that cannot move on that
    // axis are skipped, so a sideways list inside a vertical page passes a vertical wheel on to
    // the page.
    for (auto scrollView = enclosing<ScrollView>(viewAt(point)); scrollView;
         scrollView = enclosing<ScrollView>(scrollView->superview())) {
        if (!scrolls(*scrollView) || !movesAlong(*scrollView, vertical)) {
            continue;
        }
        Point least = scrollView->minimumContentOffset();
        Point most = scrollView->maximumContentOffset();
        Point offset = scrollView->contentOffset();
        // The max keeps clamp's bounds in order when the maximum lies below the minimum, which
        // clamp requires. For example, offset y 900, dy 300 and a range of 0 to 1000 give y 1000.
        Point moved{std::clamp(offset.x + dx, least.x, std::max(least.x, most.x)),
                    std::clamp(offset.y + dy, least.y, std::max(least.y, most.y))};
        scrollView->setContentOffset(moved, false);
        Interaction::settle();
        // The result counts as acted only when the offset really moved, so a scroll view already
        // at its end answers false even though it was found.
        return result(moved.x != offset.x || moved.y != offset.y, "a " + scrollView->kindName());
    }
    return result(false, "nothing there scrolls");
}
