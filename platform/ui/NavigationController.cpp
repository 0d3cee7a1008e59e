/*
 * Keeps a stack of screens and shows the top one in a container view, between a navigation bar and
 * an optional toolbar. Every push, pop or replacement builds a new stack and hands it to
 * transitionTo, which adopts the new screens, runs the appearance calls, releases screens left
 * out, refreshes the bar's items and lays out the container. The bar and toolbar are made on first
 * use, and layoutContainer reads the stack and the hidden flags to place them. The weakly held
 * delegate hears will-show and did-show when the top screen changes, and also around the first
 * appearance.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/ContainerView.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationControllerDelegate.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toolbar.h"
#include "platform/foundation/WeakBind.h"

namespace platform {

namespace {
// Height of both the navigation bar and the toolbar; the content view is inset by it at top and
// bottom whenever that bar shows.
constexpr double barHeight = 44;
}

NavigationController::NavigationController() = default;

NavigationController::NavigationController(const std::shared_ptr<ViewController>& rootViewController) {
    // A null root leaves the stack empty.
    if (rootViewController) {
        _stack.push_back(rootViewController);
        adopt(*this, *rootViewController);
    }
}

NavigationController::~NavigationController() {
    // Each screen still on the stack is released from this parent, pairing with the adopt it got
    // when it joined.
    for (const auto& controller : _stack) {
        release(*this, *controller);
    }
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
    // Made on first use; the back button pops one screen, animated, and updateBarItems runs now
    // because it did nothing while no bar existed.
    if (!_navigationBar) {
        // The 320 width is provisional; layoutContainer sets the bar to the container's width.
        _navigationBar = std::make_shared<NavigationBar>(Rect(0, 0, 320, barHeight));
        _navigationBar->setBackAction(TargetAction::block(
            bindWeak(sharedAs<NavigationController>(), &NavigationController::popViewControllerAnimated, true)));
        updateBarItems();
    }
    return _navigationBar;
}

std::shared_ptr<Toolbar> NavigationController::toolbar() {
    if (!_toolbar) {
        _toolbar = std::make_shared<Toolbar>(Rect(0, 0, 320, barHeight));
    }
    return _toolbar;
}

// The animated flag is ignored: the flag changes and the container is laid out at once.
void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    _navigationBarHidden = hidden;
    layoutContainer();
}

void NavigationController::setToolbarHidden(bool hidden, bool) {
    _toolbarHidden = hidden;
    layoutContainer();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return _stack.empty() ? nullptr : _stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    // Looks first at what this controller presents, then at what its top screen presents, and only
    // then at the top screen itself.
    if (auto presented = presentedViewController()) {
        return presented;
    }
    auto top = topViewController();
    if (top && top->presentedViewController()) {
        return top->presentedViewController();
    }
    return top;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    MainThread::check("NavigationController::setViewControllers");
    // A list holding only nulls therefore empties the stack.
    std::erase(controllers, nullptr);
    transitionTo(std::move(controllers), animated);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    MainThread::check("NavigationController::pushViewController");
    // The push is silently ignored for null, for a screen already on the stack, and for one whose
    // parent is another controller.
    if (!controller || std::find(_stack.begin(), _stack.end(), controller) != _stack.end() ||
        (controller->parentPointer() && controller->parentPointer() != this)) {
        return;
    }
    auto stack = _stack;
    stack.push_back(controller);
    transitionTo(std::move(stack), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    MainThread::check("NavigationController::popViewControllerAnimated");
    // The root is never popped: with fewer than two screens nothing changes and no screen is
    // answered.
    if (_stack.size() < 2) {
        return nullptr;
    }
    auto popped = _stack.back();
    auto stack = _stack;
    stack.pop_back();
    transitionTo(std::move(stack), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    // With only the root on the stack, popToViewController finds it on top and answers nothing.
    if (_stack.empty()) {
        return {};
    }
    return popToViewController(_stack.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    MainThread::check("NavigationController::popToViewController");
    auto position = std::find(_stack.begin(), _stack.end(), controller);
    // The target must be on the stack and not on top. For A, B, C with target A, popped is B, C
    // and the new stack is A.
    if (position == _stack.end() || position + 1 == _stack.end()) {
        return {};
    }
    std::vector<std::shared_ptr<ViewController>> popped(position + 1, _stack.end());
    std::vector<std::shared_ptr<ViewController>> stack(_stack.begin(), position + 1);
    transitionTo(std::move(stack), animated);
    return popped;
}

void NavigationController::transitionTo(std::vector<std::shared_ptr<ViewController>> stack, bool animated) {
    // Holds this controller alive through the callbacks below, in case one drops its last other
    // owner; it is empty if no shared_ptr owns this.
    auto keep = sharedAs<NavigationController>();
    auto oldTop = topViewController();
    auto newTop = stack.empty() ? nullptr : stack.back();
    bool topChanges = oldTop != newTop;
    // Appearance calls go out only while this controller shows with a loaded view; the delegate is
    // told either way.
    bool showing = isShowing() && isViewLoaded();
    auto delegate = _delegate.lock();

    // The delegate hears nothing when the top stays the same, for example when a screen below the
    // top is removed, or when the stack empties.
    if (topChanges && newTop && delegate) {
        delegate->willShowViewController(*this, newTop, animated);
    }
    // A screen coming into view already belongs to the stack (its will-appear
    // sees its navigation controller and the new stack); one leaving it
    // belongs to it until its will-disappear is over.
    auto old = std::move(_stack);
    for (const auto& controller : stack) {
        adopt(*this, *controller);
    }
    _stack = std::move(stack);
    if (topChanges && showing) {
        if (oldTop) {
            oldTop->beginAppearanceTransition(false, animated);
        }
        if (newTop) {
            newTop->beginAppearanceTransition(true, animated);
        }
    }
    // Screens left off the new stack are released only now, after their will-disappear has begun.
    for (const auto& controller : old) {
        if (std::find(_stack.begin(), _stack.end(), controller) == _stack.end()) {
            release(*this, *controller);
        }
    }
    // Bar items and layout are updated before the end calls, so did-appear finds the new top's
    // view already placed.
    updateBarItems();
    layoutContainer();
    if (topChanges && showing) {
        if (oldTop) {
            oldTop->endAppearanceTransition();
        }
        if (newTop) {
            newTop->endAppearanceTransition();
        }
    }
    if (topChanges && newTop && delegate) {
        delegate->didShowViewController(*this, newTop, animated);
    }
    // The hook and the tab bar's relayout run after every transition, even one that leaves the top
    // unchanged.
    stackDidChange();
    if (auto tabs = tabBarController()) {
        tabs->layoutContainer();
    }
}

void NavigationController::appearanceTransitionWillBegin(bool appearing, bool animated) {
    // Views are placed before the screens are told; until an appearance has ended, the delegate
    // also hears will-show for the current top.
    if (appearing) {
        layoutContainer();
    }
    if (appearing && !_hasAppeared) {
        if (auto delegate = _delegate.lock(); delegate && topViewController()) {
            delegate->willShowViewController(*this, topViewController(), animated);
        }
    }
}

void NavigationController::appearanceTransitionDidEnd(bool appeared, bool animated) {
    // _hasAppeared is set once and never cleared, so this did-show reaches the delegate only after
    // the first completed appearance.
    if (appeared && !_hasAppeared) {
        _hasAppeared = true;
        if (auto delegate = _delegate.lock(); delegate && topViewController()) {
            delegate->didShowViewController(*this, topViewController(), animated);
        }
    }
}

void NavigationController::updateBarItems() {
    // Without a bar there is nothing to update. The bar gets one item per screen, bottom first, so
    // its top item is the top screen's.
    if (!_navigationBar) {
        return;
    }
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (const auto& controller : _stack) {
        items.push_back(controller->navigationItem());
    }
    _navigationBar->setItems(std::move(items));
}

void NavigationController::loadView() {
    // The container fills the application frame and calls layoutContainer when it lays out;
    // navigationBar() makes sure the bar exists before the first layout.
    auto container = std::make_shared<ContainerView>(Screen::mainScreen()->applicationFrame());
    container->setLayoutHandler(bindWeak(sharedAs<NavigationController>(), &NavigationController::layoutContainer));
    setView(container);
    navigationBar();
    layoutContainer();
}

void NavigationController::layoutContainer() {
    // Does nothing before the view loads. Example: bounds 320 by 460 with both bars shown give the
    // bar y 0, the toolbar y 416, and the content y 44 with height 372.
    if (!isViewLoaded()) {
        return;
    }
    auto container = view();
    Rect bounds = container->bounds();
    double top = 0;
    auto bar = navigationBar();
    if (_navigationBarHidden) {
        bar->removeFromSuperview();
    } else {
        bar->setFrame(Rect(0, 0, bounds.width(), barHeight));
        if (bar->superview() != container) {
            container->addSubview(bar);
        }
        top = barHeight;
    }
    double bottom = 0;
    auto topController = topViewController();
    if (_toolbarHidden) {
        // A toolbar never made is not made just to be hidden.
        if (_toolbar) {
            _toolbar->removeFromSuperview();
        }
    } else {
        auto tools = toolbar();
        tools->setFrame(Rect(0, bounds.height() - barHeight, bounds.width(), barHeight));
        // The toolbar shows the top screen's items, or none when the stack is empty.
        tools->setItems(topController ? topController->toolbarItems() : std::vector<std::shared_ptr<BarButtonItem>>{});
        if (tools->superview() != container) {
            container->addSubview(tools);
        }
        bottom = barHeight;
    }
    auto shown = _shownView.lock();
    std::shared_ptr<View> content = topController ? topController->view() : nullptr;
    // The previous view is taken out only when it is no longer the top's view and still sits in
    // this container.
    if (shown && shown != content && shown->superview() == container) {
        shown->removeFromSuperview();
    }
    if (content) {
        content->setFrame(Rect(0, top, bounds.width(), bounds.height() - top - bottom));
        if (content->superview() != container) {
            // Inserted at index 0 so it lies beneath the bars.
            container->insertSubview(content, 0);
        }
    }
    // Remembered weakly, so the next layout can remove it.
    _shownView = content;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childViewControllersShown() const {
    // Only the top screen counts as shown; an empty stack has none.
    auto top = topViewController();
    if (!top) {
        return {};
    }
    return {top};
}

bool NavigationController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
    // Rotation follows the top screen, or the base rule when the stack is empty.
    auto top = topViewController();
    return top ? top->shouldAutorotateToInterfaceOrientation(orientation)
               : ViewController::shouldAutorotateToInterfaceOrientation(orientation);
}

}  // namespace platform
