/*
 * Acts out a reader's gestures against the live view tree, then settles the run loop so posted
 * work and layout finish before the call answers. Before acting, calls check what a finger could
 * reach: whether the target is visible, whether its ancestors take touches, and whether a
 * TouchBlocker covers it. Once checked, they call the target's own handler (control, table, field,
 * scroll view, bar or alert). Screen queries start at the key window's top controller. From there
 * they walk through presented controllers, a tab controller's first shown child and navigation
 * stack tops to find what is visible.
 */
#include "platform/ui/Interaction.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchBlocker.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// True only when the view and every ancestor take touches and no TouchBlocker covers the view. One
// disabled superview anywhere up the chain refuses it.
bool takesTouches(const View& view) {
    for (auto current = view.sharedAs<View>(); current; current = current->superview()) {
        if (!current->isUserInteractionEnabled()) {
            return false;
        }
    }
    return !TouchBlocker::blocks(view);
}

// The nearest TableView among the view's ancestors, starting above the view itself; null when the
// view is in no table.
std::shared_ptr<TableView> tableOf(const std::shared_ptr<View>& view) {
    for (auto current = view->superview(); current; current = current->superview()) {
        if (auto table = std::dynamic_pointer_cast<TableView>(current)) {
            return table;
        }
    }
    return nullptr;
}

// The screen at the end of the visible chain and the navigation controller it is in.
std::shared_ptr<ViewController> descend(std::shared_ptr<ViewController> controller,
                                        std::shared_ptr<NavigationController>* navigation) {
    // Presented controllers come first, then a tab controller's first shown child, then a
    // navigation stack's top. A tab controller with no shown children, or a stack with no top, is
    // itself the answer. The out-parameter keeps the last stack passed, so nested stacks yield the
    // innermost.
    while (controller) {
        if (auto presented = controller->presentedViewController()) {
            controller = presented;
            continue;
        }
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(controller)) {
            auto shown = tabs->childViewControllersShown();
            if (shown.empty()) {
                return tabs;
            }
            controller = shown.front();
            continue;
        }
        if (auto stack = std::dynamic_pointer_cast<NavigationController>(controller)) {
            if (navigation) {
                *navigation = stack;
            }
            auto top = stack->topViewController();
            if (!top) {
                return stack;
            }
            controller = top;
            continue;
        }
        return controller;
    }
    return nullptr;
}

// Landscape is mirrored between interface and device: interface LandscapeLeft is device
// LandscapeRight and the reverse, while the portrait cases map straight across.
DeviceOrientation interfaceToDevice(InterfaceOrientation orientation) {
    switch (orientation) {
        case InterfaceOrientation::Portrait:
            return DeviceOrientation::Portrait;
        case InterfaceOrientation::PortraitUpsideDown:
            return DeviceOrientation::PortraitUpsideDown;
        case InterfaceOrientation::LandscapeLeft:
            return DeviceOrientation::LandscapeRight;
        case InterfaceOrientation::LandscapeRight:
            return DeviceOrientation::LandscapeLeft;
    }
    return DeviceOrientation::Portrait;
}

// The navigation bars on screen, frontmost first.
std::vector<std::shared_ptr<NavigationBar>> visibleNavigationBars() {
    auto bars = ViewFinder::viewsOfClass<NavigationBar>();
    std::reverse(bars.begin(), bars.end());
    return bars;
}

// The navigation bar or toolbar on screen that shows the item, if any.
std::shared_ptr<View> barShowing(const BarButtonItem& item) {
    // Items match by address. Only the top navigation item's left and right buttons and a
    // toolbar's items count, and the first visible bar holding the item is returned.
    for (const auto& view : ViewFinder::visibleViews()) {
        if (auto bar = std::dynamic_pointer_cast<NavigationBar>(view)) {
            auto top = bar->topItem();
            if (top && (top->leftBarButtonItem().get() == &item || top->rightBarButtonItem().get() == &item)) {
                return bar;
            }
        } else if (auto toolbar = std::dynamic_pointer_cast<Toolbar>(view)) {
            for (const auto& shown : toolbar->items()) {
                if (shown.get() == &item) {
                    return toolbar;
                }
            }
        }
    }
    return nullptr;
}

}  // namespace

// Runs at most 1000 turns of the main run loop, none of them waiting, and stops early when runOnce
// answers false. The cap keeps work that keeps posting more from holding the call forever. Layout
// and display run last so whatever is inspected next matches the settled state.
void Interaction::settle() {
    MainThread::check("Interaction::settle");
    for (int turn = 0; turn < 1000; ++turn) {
        if (!RunLoop::main().runOnce(0)) {
            break;
        }
    }
    View::layoutAndDisplayAllWindows();
}

std::shared_ptr<Window> Interaction::keyWindow() { return Application::sharedApplication()->keyWindow(); }

// Only a tab controller that is the key window's root counts; one nested deeper gives null.
std::shared_ptr<TabBarController> Interaction::tabBarController() {
    auto window = keyWindow();
    if (!window) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<TabBarController>(window->rootViewController());
}

// Null when the visible chain passes through no navigation controller.
std::shared_ptr<NavigationController> Interaction::visibleNavigationController() {
    auto window = keyWindow();
    std::shared_ptr<NavigationController> navigation;
    if (window) {
        descend(window->topViewController(), &navigation);
    }
    return navigation;
}

std::shared_ptr<ViewController> Interaction::visibleViewController() {
    auto window = keyWindow();
    return window ? descend(window->topViewController(), nullptr) : nullptr;
}

bool Interaction::tap(const std::shared_ptr<View>& view) {
    // Layout runs first so the visibility check sees current frames.
    View::layoutAndDisplayAllWindows();
    if (!view || !ViewFinder::isVisible(*view) || TouchBlocker::blocks(*view)) {
        return false;
    }
    // A view that takes no touches lets them through to the one behind it.
    std::shared_ptr<View> touched = view;
    // Walks to the root and keeps the superview of the highest ancestor with interaction off. So
    // an ImageView, which turns interaction off, inside a button sends the tap to the button. If
    // the root itself is disabled, touched becomes null and nothing is found.
    for (auto current = view; current; current = current->superview()) {
        if (!current->isUserInteractionEnabled()) {
            touched = current->superview();
        }
    }
    // The nearest Control or cell from that point up takes the tap. A disabled control stops the
    // search and answers false rather than passing the tap further up.
    for (auto current = touched; current; current = current->superview()) {
        if (auto control = std::dynamic_pointer_cast<Control>(current)) {
            if (!control->isEnabled()) {
                return false;
            }
            control->tapped();
            settle();
            return true;
        }
        if (auto cell = std::dynamic_pointer_cast<TableViewCell>(current)) {
            auto table = tableOf(cell);
            // A cell outside any table, or one the table cannot place, answers false.
            auto indexPath = table ? table->indexPathForCell(*cell) : std::nullopt;
            if (!indexPath) {
                return false;
            }
            bool tapped = table->tapRowAtIndexPath(*indexPath);
            settle();
            return tapped;
        }
    }
    return false;
}

bool Interaction::tapText(const std::string& text) { return tap(ViewFinder::viewWithText(text)); }

bool Interaction::tapBarButtonItem(const std::shared_ptr<BarButtonItem>& item) {
    if (!item) {
        return false;
    }
    // An item with a custom view is tapped as that view, so the view rules of tap apply to it.
    if (item->customView()) {
        return tap(item->customView());
    }
    // Only a bar that shows the item and is covered by a TouchBlocker refuses it.
    if (auto bar = barShowing(*item); bar && TouchBlocker::blocks(*bar)) {
        return false;
    }
    bool tapped = item->tap();
    settle();
    return tapped;
}

bool Interaction::tapBackButton() {
    // Frontmost bar first. A blocked bar is skipped rather than ending the search, so a bar behind
    // it may answer.
    for (const auto& bar : visibleNavigationBars()) {
        if (TouchBlocker::blocks(*bar)) {
            continue;
        }
        if (bar->showsBackButton()) {
            bar->tapBackButton();
            settle();
            return true;
        }
    }
    return false;
}

bool Interaction::tapNavigationBarButton(const std::string& title) {
    for (const auto& bar : visibleNavigationBars()) {
        if (TouchBlocker::blocks(*bar)) {
            continue;
        }
        // The back button title is checked before the top item's left and then right button. Bar
        // buttons go through tapBarButtonItem, so its custom-view and blocking rules apply.
        if (bar->showsBackButton() && bar->backButtonTitle() == title) {
            bar->tapBackButton();
            settle();
            return true;
        }
        auto top = bar->topItem();
        if (!top) {
            continue;
        }
        for (const auto& item : {top->leftBarButtonItem(), top->rightBarButtonItem()}) {
            if (item && item->displayTitle() == title) {
                return tapBarButtonItem(item);
            }
        }
    }
    return false;
}

bool Interaction::tapRow(const std::shared_ptr<TableView>& table, const IndexPath& indexPath) {
    // Refused when the table is hidden or something up its chain keeps touches from it. The row
    // itself may still be off screen.
    if (!table || !ViewFinder::isVisible(*table) || !takesTouches(*table)) {
        return false;
    }
    // A reader scrolls the row into view before touching it.
    if (!table->cellForRowAtIndexPath(indexPath)) {
        table->scrollToRowAtIndexPath(indexPath, TableView::ScrollPosition::None, false);
    }
    bool tapped = table->tapRowAtIndexPath(indexPath);
    settle();
    return tapped;
}

bool Interaction::tapRowWithText(const std::string& text) {
    // Tables come in ViewFinder order, then their visible cells. A cell matches when any of its
    // visible texts, or its whole text, equals the given text exactly; the first match with an
    // index path is tapped through tapRow.
    for (const auto& table : ViewFinder::viewsOfClass<TableView>()) {
        for (const auto& cell : table->visibleCells()) {
            auto texts = cell->visibleTexts();
            if (std::find(texts.begin(), texts.end(), text) != texts.end() || ViewFinder::textOf(*cell) == text) {
                if (auto indexPath = table->indexPathForCell(*cell)) {
                    return tapRow(table, *indexPath);
                }
            }
        }
    }
    return false;
}

bool Interaction::tapAccessory(const std::shared_ptr<TableView>& table, const IndexPath& indexPath) {
    if (!table || !ViewFinder::isVisible(*table) || !takesTouches(*table)) {
        return false;
    }
    // Same scroll-then-act order as tapRow, for the row's accessory button.
    if (!table->cellForRowAtIndexPath(indexPath)) {
        table->scrollToRowAtIndexPath(indexPath, TableView::ScrollPosition::None, false);
    }
    bool tapped = table->tapAccessoryAtIndexPath(indexPath);
    settle();
    return tapped;
}

bool Interaction::deleteRow(const std::shared_ptr<TableView>& table, const IndexPath& indexPath) {
    if (!table || !ViewFinder::isVisible(*table) || !takesTouches(*table)) {
        return false;
    }
    // Unlike tapRow, the row is not scrolled into view first.
    bool deleted = table->deleteRowAtIndexPath(indexPath);
    settle();
    return deleted;
}

bool Interaction::type(const std::shared_ptr<TextField>& field, const std::string& text) {
    if (!field || !ViewFinder::isVisible(*field) || !takesTouches(*field)) {
        return false;
    }
    // A field already editing keeps its keyboard; otherwise it must accept first responder, or
    // nothing is typed.
    if (!field->isEditing() && !field->becomeFirstResponder()) {
        return false;
    }
    field->insertText(text);
    settle();
    return true;
}

bool Interaction::pressReturn(const std::shared_ptr<TextField>& field) {
    // Only a field that is editing can take Return; visibility is not checked here.
    if (!field || !field->isEditing()) {
        return false;
    }
    field->pressReturn();
    settle();
    return true;
}

bool Interaction::type(const std::shared_ptr<TextView>& textView, const std::string& text) {
    if (!textView || !ViewFinder::isVisible(*textView) || !takesTouches(*textView)) {
        return false;
    }
    // Text views test isFirstResponder where fields test isEditing.
    if (!textView->isFirstResponder() && !textView->becomeFirstResponder()) {
        return false;
    }
    textView->insertText(text);
    settle();
    return true;
}

bool Interaction::drag(const std::shared_ptr<ScrollView>& scrollView, double dx, double dy) {
    if (!scrollView || !ViewFinder::isVisible(*scrollView) || !takesTouches(*scrollView) ||
        !scrollView->isScrollEnabled()) {
        return false;
    }
    scrollView->beginDragging();
    // One step per 10 points along the longer axis, and at least one. For dx 0 and dy 25 that
    // gives 3 steps, moving to 8.33, then 16.67, then exactly 25. A zero drag makes a single move
    // to 0,0.
    double distance = std::max(std::fabs(dx), std::fabs(dy));
    int steps = std::max(1, static_cast<int>(std::ceil(distance / 10)));
    for (int step = 1; step < steps; ++step) {
        scrollView->dragTo(dx * step / steps, dy * step / steps);
    }
    scrollView->dragTo(dx, dy);  // exactly where the finger stops
    scrollView->endDragging();
    settle();
    return true;
}

bool Interaction::dragDown(const std::shared_ptr<ScrollView>& scrollView, double points) {
    return drag(scrollView, 0, points);
}

bool Interaction::dragUp(const std::shared_ptr<ScrollView>& scrollView, double points) {
    return drag(scrollView, 0, -points);
}

bool Interaction::tapSegment(const std::shared_ptr<SegmentedControl>& control, int index) {
    if (!control || !ViewFinder::isVisible(*control) || !takesTouches(*control)) {
        return false;
    }
    bool tapped = control->tapSegment(index);
    settle();
    return tapped;
}

bool Interaction::pickRow(const std::shared_ptr<PickerView>& picker, int row, int component) {
    if (!picker || !ViewFinder::isVisible(*picker) || !takesTouches(*picker)) {
        return false;
    }
    bool picked = picker->pickRow(row, component);
    settle();
    return picked;
}

bool Interaction::pressAlertButton(const std::string& title) {
    // Only the last presented alert or sheet is pressed, and the run loop settles even when no
    // button had the title.
    auto shown = PresentedAlerts::all();
    if (shown.empty()) {
        return false;
    }
    bool pressed = false;
    if (auto alert = std::dynamic_pointer_cast<AlertView>(shown.back())) {
        pressed = alert->pressButtonWithTitle(title);
    } else if (auto sheet = std::dynamic_pointer_cast<ActionSheet>(shown.back())) {
        pressed = sheet->pressButtonWithTitle(title);
    }
    settle();
    return pressed;
}

bool Interaction::selectTab(int barIndex) {
    auto tabs = tabBarController();
    // A visible alert, or any controller presented over the tabs, keeps the bar from taking the
    // tap.
    if (!tabs || !PresentedAlerts::all().empty() || tabs->presentedViewController() ||
        !ViewFinder::isVisible(*tabs->tabBar()) || TouchBlocker::blocks(*tabs->tabBar())) {
        return false;
    }
    bool selected = tabs->tapTabAtIndex(barIndex);
    settle();
    return selected;
}

bool Interaction::selectTab(const std::string& title) {
    auto tabs = tabBarController();
    if (!tabs) {
        return false;
    }
    // The first item whose title matches gives the index; selectTab(int) then applies its
    // on-screen checks.
    const auto& items = tabs->tabBar()->items();
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (items[index]->title() == title) {
            return selectTab(static_cast<int>(index));
        }
    }
    return false;
}

bool Interaction::selectMoreRow(const std::string& title) {
    auto tabs = tabBarController();
    if (!tabs || !tabs->showsMore()) {
        return false;
    }
    auto more = tabs->moreNavigationController();
    // Acts only when the More list is at its root and showing. The row search then covers every
    // visible table, not only the More list.
    if (more->viewControllers().size() != 1 || !more->isShowing()) {
        return false;
    }
    return tapRowWithText(title);
}

void Interaction::rotate(DeviceOrientation orientation) {
    Device::currentDevice()->setOrientation(orientation);
    // Tries each interface orientation through interfaceToDevice to find the one that maps to the
    // new device orientation. A device orientation none of them maps to leaves interface empty, so
    // the device turns but no controller rotates.
    std::optional<InterfaceOrientation> interface;
    for (auto candidate : {InterfaceOrientation::Portrait, InterfaceOrientation::PortraitUpsideDown,
                           InterfaceOrientation::LandscapeLeft, InterfaceOrientation::LandscapeRight}) {
        if (interfaceToDevice(candidate) == orientation) {
            interface = candidate;
        }
    }
    if (auto window = keyWindow(); window && interface) {
        if (auto top = window->topViewController()) {
            top->rotateToInterfaceOrientation(*interface);
        }
    }
    settle();
}

void Interaction::sendToBackground(double seconds) {
    // Settling between steps runs what each step posts before the next one: entering the
    // background, the test clock advancing by seconds, then returning.
    auto application = Application::sharedApplication();
    application->enterBackground();
    settle();
    Clock::advance(seconds);
    settle();
    application->enterForeground();
    settle();
}

void Interaction::receivePushNotification(const Value& payload) {
    // The application delivers the payload, and settle then runs whatever that posts.
    Application::sharedApplication()->receiveRemoteNotification(payload);
    settle();
}

void Interaction::receiveMemoryWarning() {
    Application::sharedApplication()->receiveMemoryWarning();
    settle();
}

}  // namespace platform
