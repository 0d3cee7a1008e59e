/*
 * Keeps the ordered list of tab screens and shows one of them at a time in a container view, above
 * a 49-point tab bar. Each selection passes through show(), which uses isListedUnderMore and
 * contentFor to decide whether the chosen screen appears directly or on the More navigation
 * controller's stack. show() then lends and takes back screens, runs the appearance transitions
 * and lays the view out again. _selected is the chosen tab, _content is what is actually on
 * screen, and _lentFrom with _lentRoot records which tab's screens the More stack is borrowing;
 * takeBackLent runs before the tab order or the lending tab changes. Customising reorders
 * _controllers directly between beginCustomizingTabBar and endCustomizingTabBar.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/ui/ContainerView.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/MoreListController.h"
#include "platform/ui/MoreNavigationController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PlatformStrings.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabArrangingSheet.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarControllerDelegate.h"
#include "platform/ui/TabBarItem.h"
#include "platform/foundation/WeakBind.h"

namespace platform {

namespace {
constexpr double tabBarHeight = 49;
}  // namespace

TabBarController::TabBarController() = default;

// Releases each tab and the More controller, pairing the adopt calls made when they were taken on.
TabBarController::~TabBarController() {
    for (const auto& controller : _controllers) {
        release(*this, *controller);
    }
    if (_moreNavigationController) {
        release(*this, *_moreNavigationController);
    }
}

// Built once, on first use, and kept. The list and the navigation controller both get this
// controller. The More item's title starts as nameOfSystemItem's "More" and is then passed through
// platformString.
std::shared_ptr<NavigationController> TabBarController::moreNavigationController() {
    if (!_moreNavigationController) {
        auto self = sharedAs<TabBarController>();
        auto list = std::make_shared<MoreListController>(self);
        _moreList = list;
        _moreNavigationController = std::make_shared<MoreNavigationController>(list, self);
        _moreNavigationController->setTitle(platformString("More"));
        auto moreItem = std::make_shared<TabBarItem>(TabBarItem::SystemItem::More, 0);
        moreItem->setTitle(platformString(moreItem->title()));
        _moreNavigationController->setTabBarItem(moreItem);
        adopt(*this, *_moreNavigationController);
    }
    return _moreNavigationController;
}

// Created on first use and filled straight away; before any tabs are set, its item list is empty.
std::shared_ptr<TabBar> TabBarController::tabBar() {
    if (!_tabBar) {
        _tabBar = std::make_shared<TabBar>();
        updateTabBar();
    }
    return _tabBar;
}

// Order matters: lent screens go back to their tab before the list changes, and old tabs missing
// from the new list are released before the new list is adopted. The customizable list is reset to
// the full list, so an earlier setCustomizableViewControllers is discarded.
void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
    MainThread::check("TabBarController::setViewControllers");
    auto keep = sharedAs<TabBarController>();
    // Removes every null entry, so positions count only real screens.
    std::erase(controllers, nullptr);
    takeBackLent();
    for (const auto& old : _controllers) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) {
            release(*this, *old);
        }
    }
    _controllers = std::move(controllers);
    _customizable = _controllers;
    for (const auto& controller : _controllers) {
        adopt(*this, *controller);
    }
    auto selection = _selected;
    // The previous choice survives if it is still in the list or is the More controller. If the
    // chosen tab was removed, the selection falls back to the first tab, or to none when the list
    // is empty.
    bool stillThere = selection &&
                      (selection == _moreNavigationController ||
                       std::find(_controllers.begin(), _controllers.end(), selection) != _controllers.end());
    if (!stillThere) {
        selection = _controllers.empty() ? nullptr : _controllers.front();
    }
    // When the list shrinks to five or fewer tabs, More no longer exists as a tab, so the first
    // tab is chosen instead.
    if (selection == _moreNavigationController && !showsMore()) {
        selection = _controllers.empty() ? nullptr : _controllers.front();
    }
    _selected = nullptr;
    show(selection, false);
}

// With seven tabs the bar gets the first four and More lists the other three. With exactly five
// tabs all five sit in the bar and there is no More.
std::vector<std::shared_ptr<ViewController>> TabBarController::barViewControllers() const {
    if (!showsMore()) {
        return _controllers;
    }
    return std::vector<std::shared_ptr<ViewController>>(_controllers.begin(), _controllers.begin() + visibleTabCount);
}

std::vector<std::shared_ptr<ViewController>> TabBarController::moreViewControllers() const {
    if (!showsMore()) {
        return {};
    }
    return std::vector<std::shared_ptr<ViewController>>(_controllers.begin() + visibleTabCount, _controllers.end());
}

// True only when More exists and the controller sits at index 4 or later.
bool TabBarController::isListedUnderMore(const std::shared_ptr<ViewController>& controller) const {
    if (!showsMore()) {
        return false;
    }
    auto position = std::find(_controllers.begin(), _controllers.end(), controller);
    return position != _controllers.end() && position - _controllers.begin() >= visibleTabCount;
}

// Gives NotFound when nothing is selected, and also when the More controller is selected, since it
// is not in _controllers.
int TabBarController::selectedIndex() const {
    auto position = std::find(_controllers.begin(), _controllers.end(), _selected);
    if (!_selected || position == _controllers.end()) {
        return NotFound;
    }
    return static_cast<int>(position - _controllers.begin());
}

// An index out of range is ignored. The delegate is not consulted.
void TabBarController::setSelectedIndex(int index) {
    if (index >= 0 && index < static_cast<int>(_controllers.size())) {
        show(_controllers[index], false);
    }
}

// Only the More controller or one of the tabs is accepted; anything else leaves the selection as
// it is.
void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    if (controller && controller == _moreNavigationController) {
        show(controller, false);
    } else if (std::find(_controllers.begin(), _controllers.end(), controller) != _controllers.end()) {
        show(controller, false);
    }
}

// Maps a selection to the controller whose view goes on screen. The More controller, and any tab
// listed under it, both show as the More navigation controller.
std::shared_ptr<ViewController> TabBarController::contentFor(const std::shared_ptr<ViewController>& selection) {
    if (!selection) {
        return nullptr;
    }
    if (selection == _moreNavigationController || isListedUnderMore(selection)) {
        return moreNavigationController();
    }
    return selection;
}

// A tab listed under More shows on the More stack: a navigation controller
// lends its screens, any other screen goes on the stack itself.
void TabBarController::lend(const std::shared_ptr<ViewController>& controller, bool animated) {
    // The list always stays at the bottom of the stack, so going back returns to it. A navigation
    // tab's own stack is emptied so that its screens have only one parent, and _lentRoot keeps its
    // first screen in case the More stack later drops it. _takingBack brackets the change so
    // moreStackDidChange returns early if it is called during it.
    auto more = moreNavigationController();
    std::vector<std::shared_ptr<ViewController>> stack{_moreList};
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(controller)) {
        auto lent = navigation->viewControllers();
        _lentRoot = lent.empty() ? nullptr : lent.front();
        navigation->setViewControllers({}, false);
        stack.insert(stack.end(), lent.begin(), lent.end());
    } else {
        _lentRoot = controller;
        stack.push_back(controller);
    }
    _lentFrom = controller;
    _takingBack = true;
    more->setViewControllers(stack, animated);
    _takingBack = false;
}

// Gives the lent screens back to their tab, as the More stack holds them now.
void TabBarController::takeBackLent() {
    // If the lending tab is gone or More was never built, the record is just forgotten. Otherwise,
    // whatever the reader has above the list goes back. For example, lending [A, B] and pushing C
    // leaves More holding [list, A, B, C], and the tab gets back [A, B, C]. If the reader had
    // popped to the list, the tab gets back only its root. A tab that is not a navigation
    // controller is adopted again, because it sat on the More stack.
    auto from = _lentFrom.lock();
    if (!from || !_moreNavigationController) {
        _lentFrom.reset();
        _lentRoot.reset();
        return;
    }
    auto stack = _moreNavigationController->viewControllers();
    std::vector<std::shared_ptr<ViewController>> lent;
    if (stack.size() > 1) {
        lent.assign(stack.begin() + 1, stack.end());
    }
    _takingBack = true;
    _moreNavigationController->setViewControllers({_moreList}, false);
    _takingBack = false;
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(from)) {
        if (lent.empty() && _lentRoot) {
            lent.push_back(_lentRoot);
        }
        navigation->setViewControllers(lent, false);
    } else {
        adopt(*this, *from);
    }
    _lentFrom.reset();
    _lentRoot.reset();
}

// Ignores changes this controller makes itself, and stacks still deeper than the list. Once the
// reader is back at the list, only the root goes back, because the other screens were popped.
// While More is on screen, _selected then becomes the More controller, so selectedIndex reports
// NotFound.
void TabBarController::moreStackDidChange() {
    if (_takingBack || !_moreNavigationController) {
        return;
    }
    if (_moreNavigationController->viewControllers().size() > 1) {
        return;
    }
    // The reader went back to the list: the tab gets its first screen back.
    if (auto from = _lentFrom.lock()) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(from)) {
            if (_lentRoot) {
                navigation->setViewControllers({_lentRoot}, false);
            }
        } else {
            adopt(*this, *from);
        }
        _lentFrom.reset();
        _lentRoot.reset();
        if (_content.lock() == _moreNavigationController) {
            _selected = _moreNavigationController;
        }
        updateTabBar();
    }
}

// There are three cases. Choosing More while a tab is lent turns the selection into that tab, so
// More reopens where the reader left it. Choosing a tab listed under More that is not already lent
// returns the old lent screens and lends the new tab's. Anything else, a bar tab or none, returns
// any lent screens.
void TabBarController::show(std::shared_ptr<ViewController> selection, bool animated) {
    auto keep = sharedAs<TabBarController>();
    if (selection && selection == _moreNavigationController) {
        if (auto lentFrom = _lentFrom.lock()) {
            selection = lentFrom;  // the More tab shows as the reader left it
        }
    } else if (selection && isListedUnderMore(selection)) {
        if (_lentFrom.lock() != selection) {
            takeBackLent();
            _selected = selection;  // the lent screens appear as the selected tab's
            lend(selection, false);
        }
    } else {
        takeBackLent();
    }
    _selected = selection;
    auto oldContent = _content.lock();
    auto newContent = contentFor(selection);
    // Appearance transitions run only when this controller is on screen with its view loaded. Both
    // begins come before the views swap and both ends after, so each screen sees a full begin/end
    // pair.
    if (oldContent != newContent) {
        bool showing = isShowing() && isViewLoaded();
        if (showing && oldContent) {
            oldContent->beginAppearanceTransition(false, animated);
        }
        if (showing && newContent) {
            newContent->beginAppearanceTransition(true, animated);
        }
        _content = newContent;
        // The old view is removed only while it is still a direct subview here. layoutContainer
        // then inserts the new one at index 0, below the bar.
        if (oldContent && oldContent->isViewLoaded() && isViewLoaded() && oldContent->view()->superview() == view()) {
            oldContent->view()->removeFromSuperview();
        }
        layoutContainer();
        if (showing && oldContent) {
            oldContent->endAppearanceTransition();
        }
        if (showing && newContent) {
            newContent->endAppearanceTransition();
        }
    } else {
        layoutContainer();
    }
    updateTabBar();
}

// Refused while customising. Index 4 means the More tab when More exists, so with seven tabs
// indices 0 to 4 are valid and 5 returns false. A delegate veto still returns true, because the
// tab exists.
bool TabBarController::tapTabAtIndex(int barIndex) {
    MainThread::check("TabBarController::tapTabAtIndex");
    if (_customizing || barIndex < 0) {
        return false;
    }
    auto keep = sharedAs<TabBarController>();
    auto bar = barViewControllers();
    std::shared_ptr<ViewController> chosen;
    if (barIndex < static_cast<int>(bar.size())) {
        chosen = bar[barIndex];
    } else if (showsMore() && barIndex == visibleTabCount) {
        chosen = moreNavigationController();
    } else {
        return false;
    }
    auto listener = delegate();
    if (listener && !listener->shouldSelectViewController(*this, chosen)) {
        return true;
    }
    // contentFor turns a lent tab into the More controller. So while a tab listed under More is
    // showing, a tap on More pops the More stack back to its list instead of calling show.
    if (contentFor(_selected) == chosen) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(chosen)) {
            navigation->popToRootViewControllerAnimated(true);
        }
    } else {
        show(chosen, false);
    }
    if (listener) {
        listener->didSelectViewController(*this, chosen);
    }
    return true;
}

// Row 0 is the tab at index 4. The delegate is not asked. Any lent screens go back first, and then
// the new tab's screens are lent with animation.
bool TabBarController::selectFromMoreList(int row) {
    auto listed = moreViewControllers();
    if (row < 0 || row >= static_cast<int>(listed.size())) {
        return false;
    }
    auto keep = sharedAs<TabBarController>();
    takeBackLent();
    _selected = listed[row];  // the lent screens appear as the selected tab's
    lend(listed[row], true);
    updateTabBar();
    return true;
}

// The starting order is saved so that endCustomizingTabBar can report whether it changed. The
// sheet is the view's height less the bar, and its Done button calls endCustomizingTabBar through
// bindWeak.
void TabBarController::beginCustomizingTabBar() {
    MainThread::check("TabBarController::beginCustomizingTabBar");
    if (_customizing) {
        return;
    }
    _customizing = true;
    _orderBeforeCustomizing = _controllers;
    Rect bounds = view()->bounds();
    _customizingView = std::make_shared<TabArrangingSheet>(
        Rect(0, 0, bounds.width(), bounds.height() - tabBarHeight),
        TargetAction::block(bindWeak(sharedAs<TabBarController>(), &TabBarController::endCustomizingTabBar)));
    updateCustomizingGrid();
    // Index 1 puts the sheet above the screen shown at index 0, leaving the bar able to sit over
    // it.
    view()->insertSubview(_customizingView, 1);
    if (auto listener = delegate()) {
        listener->willBeginCustomizingViewControllers(*this, _customizable);
    }
}

std::shared_ptr<View> TabBarController::customizingView() const { return _customizingView; }

std::shared_ptr<NavigationBar> TabBarController::customizingNavigationBar() const {
    return _customizingView ? _customizingView->navigationBar() : nullptr;
}

// Both indices count over the full _controllers list, not over the grid's tiles, and only
// customizable tabs may move. Moving from 1 to 5 in [A,B,C,D,E,F] erases B to give [A,C,D,E,F],
// then inserts it at 5 to give [A,C,D,E,F,B]. Lent screens stay where they are until customising
// ends.
bool TabBarController::moveViewController(int fromIndex, int toIndex) {
    int count = static_cast<int>(_controllers.size());
    if (!_customizing || fromIndex < 0 || fromIndex >= count || toIndex < 0 || toIndex >= count) {
        return false;
    }
    auto moving = _controllers[fromIndex];
    if (std::find(_customizable.begin(), _customizable.end(), moving) == _customizable.end()) {
        return false;
    }
    _controllers.erase(_controllers.begin() + fromIndex);
    _controllers.insert(_controllers.begin() + toIndex, moving);
    updateTabBar();
    updateCustomizingGrid();
    return true;
}

void TabBarController::endCustomizingTabBar() {
    MainThread::check("TabBarController::endCustomizingTabBar");
    if (!_customizing) {
        return;
    }
    auto keep = sharedAs<TabBarController>();
    // Compares the orders pointer by pointer, so any reordering counts as a change.
    bool changed = _controllers != _orderBeforeCustomizing;
    if (auto listener = delegate()) {
        listener->willEndCustomizingViewControllers(*this, _controllers, changed);
    }
    _customizing = false;
    if (_customizingView) {
        _customizingView->removeFromSuperview();
    }
    _customizingView.reset();
    // The chosen tab may have moved into the bar or under More.
    auto selection = _selected;
    // Shows the tab again only when where it sits and whether it is lent disagree. For example, a
    // lent tab dragged into the bar is still lent but no longer listed under More, so show returns
    // its screens and shows it directly.
    if (selection && selection != _moreNavigationController) {
        if (isListedUnderMore(selection) != (_lentFrom.lock() == selection)) {
            show(selection, false);
        }
    }
    updateTabBar();
    if (_moreNavigationController) {
        // Reloads the More list, if its view is loaded, so its rows follow the new order.
        if (auto list = std::dynamic_pointer_cast<TableViewController>(_moreList); list && list->isViewLoaded()) {
            list->tableView()->reloadData();
        }
    }
    if (auto listener = delegate()) {
        listener->didEndCustomizingViewControllers(*this, _controllers, changed);
    }
}

// The tabs that can be dragged, in their current order.
void TabBarController::updateCustomizingGrid() {
    // Tiles follow _controllers filtered by _customizable. When some tabs are not customizable, a
    // tile's place therefore differs from its index in moveViewController.
    if (!_customizingView) {
        return;
    }
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (const auto& controller : _controllers) {
        if (std::find(_customizable.begin(), _customizable.end(), controller) != _customizable.end()) {
            items.push_back(controller->tabBarItem());
        }
    }
    _customizingView->showTiles(items);
}

// The More item goes after the four bar tabs. The highlighted item comes from contentFor, so a
// lent tab highlights More.
void TabBarController::updateTabBar() {
    if (!_tabBar) {
        return;
    }
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (const auto& controller : barViewControllers()) {
        items.push_back(controller->tabBarItem());
    }
    if (showsMore()) {
        items.push_back(moreNavigationController()->tabBarItem());
    }
    _tabBar->setItems(items);
    auto content = contentFor(_selected);
    _tabBar->setSelectedItem(content ? content->tabBarItem() : nullptr);
}

// Applies only to a navigation controller on screen. Any screen above the root that asks to hide
// the bottom bar hides it; the root's own flag is skipped because the loop starts at 1.
bool TabBarController::bottomBarHidden() const {
    auto content = _content.lock();
    auto navigation = std::dynamic_pointer_cast<NavigationController>(content);
    if (!navigation) {
        return false;
    }
    const auto& stack = navigation->viewControllers();
    for (std::size_t index = 1; index < stack.size(); ++index) {
        if (stack[index]->hidesBottomBarWhenPushed()) {
            return true;
        }
    }
    return false;
}

// The container fills the application frame and calls layoutContainer through bindWeak from its
// layout handler.
void TabBarController::loadView() {
    auto container = std::make_shared<ContainerView>(Screen::mainScreen()->applicationFrame());
    container->setLayoutHandler(bindWeak(sharedAs<TabBarController>(), &TabBarController::layoutContainer));
    setView(container);
    container->addSubview(tabBar());
    layoutContainer();
}

// Bounds of 320 by 460 put the bar at y 411 and make the shown screen 320 by 411, or the full 460
// while the bar is hidden. The customising sheet always leaves room for the bar.
void TabBarController::layoutContainer() {
    if (!isViewLoaded()) {
        return;
    }
    auto container = view();
    Rect bounds = container->bounds();
    auto bar = tabBar();
    bool barHidden = bottomBarHidden();
    bar->setHidden(barHidden);
    bar->setFrame(Rect(0, bounds.height() - tabBarHeight, bounds.width(), tabBarHeight));
    if (bar->superview() != container) {
        container->addSubview(bar);
    }
    if (auto content = _content.lock()) {
        auto contentView = content->view();
        contentView->setFrame(Rect(0, 0, bounds.width(), bounds.height() - (barHidden ? 0 : tabBarHeight)));
        if (contentView->superview() != container) {
            container->insertSubview(contentView, 0);
        }
    }
    if (_customizingView) {
        _customizingView->setFrame(Rect(0, 0, bounds.width(), bounds.height() - tabBarHeight));
    }
}

// Only the screen on display counts as a shown child, whether that is a tab or the More
// controller.
std::vector<std::shared_ptr<ViewController>> TabBarController::childViewControllersShown() const {
    auto content = _content.lock();
    if (!content) {
        return {};
    }
    return {content};
}

// Every tab must agree to the orientation. With no tabs, the answer falls back to the base class.
bool TabBarController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
    for (const auto& controller : _controllers) {
        if (!controller->shouldAutorotateToInterfaceOrientation(orientation)) {
            return false;
        }
    }
    return !_controllers.empty() || ViewController::shouldAutorotateToInterfaceOrientation(orientation);
}

}  // namespace platform
