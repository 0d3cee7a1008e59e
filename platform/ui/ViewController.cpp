/*
 * Base screen controller: it creates its view lazily, runs the appear and disappear callbacks as
 * windows and containers drive them, links modal presenters to the screens they present, and turns
 * itself and its shown children to a new orientation. Each instance puts a raw pointer in a
 * process-wide list from construction to destruction, and allViewControllers turns that list into
 * owners. Appearance is two calls: begin records the direction and fires the will callbacks, end
 * fires the matching did callbacks, and both pass down through childViewControllersShown.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
// A function-local static, so the list exists before the first controller is built; it holds raw
// pointers in construction order and never owns a controller.
std::vector<ViewController*>& livingControllers() {
    static std::vector<ViewController*> controllers;
    return controllers;
}
}  // namespace

ViewController::ViewController() {
    MainThread::check("ViewController");
    livingControllers().push_back(this);
}

ViewController::~ViewController() { std::erase(livingControllers(), this); }

std::vector<std::shared_ptr<ViewController>> ViewController::allViewControllers() {
    std::vector<std::shared_ptr<ViewController>> alive;
    for (ViewController* controller : livingControllers()) {
        // Only controllers that sharedAs can hand an owner for are returned; one not held by a
        // shared_ptr, or whose last owner is already gone, is skipped.
        if (auto owned = controller->sharedAs<ViewController>()) {
            alive.push_back(std::move(owned));
        }
    }
    return alive;
}

std::shared_ptr<View> ViewController::view() {
    MainThread::check("ViewController::view");
    // _loadingView stops a call to view() from inside loadView from loading a second time; such a
    // call returns whatever _view holds so far, possibly null.
    if (!_view && !_loadingView) {
        _loadingView = true;
        loadView();
        if (!_view) {
            _view = std::make_shared<View>(Screen::mainScreen()->applicationFrame());
        }
        _loadingView = false;
        // viewDidLoad runs after the flag is cleared, so it can call view() and get the loaded
        // view; after a memory warning releases the view, the next call loads and reports it
        // again.
        viewDidLoad();
    }
    return _view;
}

void ViewController::setView(std::shared_ptr<View> view) { _view = std::move(view); }

void ViewController::loadView() { _view = std::make_shared<View>(Screen::mainScreen()->applicationFrame()); }

void ViewController::didReceiveMemoryWarning() {
    // Only a loaded view that is outside any window is released.
    if (!_view || _view->window()) {
        return;
    }
    viewWillUnload();
    _view->removeFromSuperview();
    _view.reset();
    viewDidUnload();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    MainThread::check("ViewController::beginAppearanceTransition");
    // Holds an owner for the whole call, so a callback that drops the last outside reference does
    // not destroy this controller mid-call.
    auto keep = sharedAs<ViewController>();
    if (appearing) {
        // A repeat in the same direction is ignored; an appear during Disappearing passes, since
        // isShowing is false there, and turns the transition round.
        if (isShowing()) {
            return;
        }
        view();
        _appearance = Appearance::Appearing;
        _transitionAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (!isShowing()) {
            return;
        }
        _appearance = Appearance::Disappearing;
        _transitionAnimated = animated;
        viewWillDisappear(animated);
    }
    // The controller's own callback and the container hook both run before any child hears of the
    // transition.
    appearanceTransitionWillBegin(appearing, animated);
    for (const auto& child : childViewControllersShown()) {
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    auto keep = sharedAs<ViewController>();
    bool appeared;
    // Ending with no transition under way does nothing; the did callbacks reuse the animated flag
    // stored by begin.
    if (_appearance == Appearance::Appearing) {
        _appearance = Appearance::Appeared;
        viewDidAppear(_transitionAnimated);
        appeared = true;
    } else if (_appearance == Appearance::Disappearing) {
        _appearance = Appearance::Disappeared;
        viewDidDisappear(_transitionAnimated);
        appeared = false;
    } else {
        return;
    }
    for (const auto& child : childViewControllersShown()) {
        child->endAppearanceTransition();
    }
    appearanceTransitionDidEnd(appeared, _transitionAnimated);
}

void ViewController::setTitle(const std::string& title) {
    _title = title;
    // Items are not created here; when first asked for they are built from _title, so a title set
    // earlier still reaches them.
    if (_navigationItem) {
        _navigationItem->setTitle(title);
    }
    if (_tabBarItem) {
        _tabBarItem->setTitle(title);
    }
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
    if (!_navigationItem) {
        _navigationItem = std::make_shared<NavigationItem>(_title);
    }
    return _navigationItem;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!_tabBarItem) {
        _tabBarItem = std::make_shared<TabBarItem>(_title, nullptr, 0);
    }
    return _tabBarItem;
}

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    _toolbarItems = std::move(items);
    if (auto navigation = navigationController()) {
        navigation->layoutContainer();
    }
}

void ViewController::setEditing(bool editing, bool) { _editing = editing; }

std::shared_ptr<ViewController> ViewController::parentViewController() const {
    return _parent ? _parent->sharedAs<ViewController>() : nullptr;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // The walk starts at the parent, so a navigation controller does not report itself.
    for (ViewController* ancestor = _parent; ancestor; ancestor = ancestor->_parent) {
        if (auto navigation = dynamic_cast<NavigationController*>(ancestor)) {
            return navigation->sharedAs<NavigationController>();
        }
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (const ViewController* ancestor = this; ancestor; ancestor = ancestor->_parent) {
        if (auto tabs = dynamic_cast<const TabBarController*>(ancestor); tabs && ancestor != this) {
            return std::const_pointer_cast<TabBarController>(tabs->sharedAs<TabBarController>());
        }
    }
    return nullptr;
}

void ViewController::presentModalViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    MainThread::check("ViewController::presentModalViewController");
    // Refuses a null target, a second modal from the same presenter, and a target that another
    // screen already presents.
    if (!controller || _presented || controller->_presenting.lock()) {
        return;
    }
    auto self = sharedAs<ViewController>();
    // The presenter owns its modal, and the modal points back only weakly, so it does not keep its
    // presenter alive.
    _presented = controller;
    controller->_presenting = self;
    std::shared_ptr<Window> window = _view ? _view->window() : nullptr;
    if (!window) {
        window = Application::sharedApplication()->keyWindow();
    }
    if (window) {
        window->presentModal(controller, animated);
    }
}

void ViewController::dismissModalViewControllerAnimated(bool animated) {
    MainThread::check("ViewController::dismissModalViewControllerAnimated");
    auto keep = sharedAs<ViewController>();
    if (!_presented) {
        if (auto presenting = _presenting.lock()) {
            presenting->dismissModalViewControllerAnimated(animated);
        }
        return;
    }
    auto presented = _presented;
    // A modal that presents another dismisses that one first, without animation, so a stack
    // unwinds from the top.
    if (presented->_presented) {
        presented->dismissModalViewControllerAnimated(false);
    }
    if (auto window = Application::sharedApplication()->windowShowing(presented)) {
        window->dismissModal(presented, animated);
    }
    presented->_presenting.reset();
    _presented.reset();
}

bool ViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
    return orientation == InterfaceOrientation::Portrait;
}

bool ViewController::rotateToInterfaceOrientation(InterfaceOrientation orientation) {
    // Only this controller's own shouldAutorotate answer is asked; the children it shows are
    // turned along with it.
    if (orientation == _interfaceOrientation || !shouldAutorotateToInterfaceOrientation(orientation)) {
        return false;
    }
    std::vector<ViewController*> turning;
    std::function<void(ViewController&)> collect = [&](ViewController& controller) {
        turning.push_back(&controller);
        for (const auto& child : controller.childViewControllersShown()) {
            collect(*child);
        }
    };
    collect(*this);
    for (auto* controller : turning) {
        // Three passes: every controller hears will before any orientation changes, and did only
        // after all have changed; the duration is a fixed 0.3.
        controller->willRotateToInterfaceOrientation(orientation, 0.3);
    }
    InterfaceOrientation from = _interfaceOrientation;
    for (auto* controller : turning) {
        controller->_interfaceOrientation = orientation;
    }
    for (auto* controller : turning) {
        controller->didRotateFromInterfaceOrientation(from);
    }
    return true;
}

}  // namespace platform
