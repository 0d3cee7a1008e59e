/*
 * Keeps a window's stack of screens: a root screen with modal screens over it, where only the top
 * screen's view is placed in the window, framed to the main screen's application frame, or to the
 * window's bounds for a full-screen layout. Changing the root, presenting and dismissing all
 * follow the same order: begin the appearance transitions of the leaving and arriving screens,
 * swap the views, then end the transitions. The transitions happen only while the window is
 * visible. makeKeyAndVisible adds the window to a process-wide list of weak references and makes
 * it the key window, and on the first call lets the top screen appear.
 */
#include "platform/ui/Window.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace platform {

namespace {
// A function-local static, built on first use; it holds weak references, so being listed does not
// keep a window alive.
std::vector<std::weak_ptr<Window>>& shownWindows() {
    static std::vector<std::weak_ptr<Window>> windows;
    return windows;
}
}  // namespace

Window::Window() : View(Screen::mainScreen()->bounds()) {}

Window::Window(const Rect& frame) : View(frame) {}

Window::~Window() = default;

std::vector<std::shared_ptr<Window>> Window::windows() {
    auto& shown = shownWindows();
    // Expired entries are dropped before locking, so no returned pointer is null and the order is
    // the order in which windows were first shown.
    std::erase_if(shown, [](const std::weak_ptr<Window>& window) { return window.expired(); });
    std::vector<std::shared_ptr<Window>> alive;
    for (const auto& window : shown) {
        alive.push_back(window.lock());
    }
    return alive;
}

void Window::showContentOf(ViewController& controller) {
    auto view = controller.view();
    Rect frame = Screen::mainScreen()->applicationFrame();
    if (controller.wantsFullScreenLayout()) {
        frame = bounds();
    }
    view->setFrame(frame);
    addSubview(view);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    MainThread::check("Window::setRootViewController");
    // Setting the same controller again does nothing and sends no appearance events.
    if (controller == _rootViewController) {
        return;
    }
    auto old = _rootViewController;
    // While a modal screen covers the window, the new root is stored but not shown and not told it
    // appears; dismissing the first modal later shows it through showContentOf.
    bool covered = !_modal.empty();
    if (old && _visible && !covered) {
        old->beginAppearanceTransition(false, false);
    }
    if (controller && _visible && !covered) {
        controller->beginAppearanceTransition(true, false);
    }
    // Only a loaded view is removed, whether or not the window is covered.
    if (old && old->isViewLoaded()) {
        old->view()->removeFromSuperview();
    }
    _rootViewController = controller;
    if (controller && !covered) {
        showContentOf(*controller);
    }
    if (old && _visible && !covered) {
        old->endAppearanceTransition();
    }
    if (controller && _visible && !covered) {
        controller->endAppearanceTransition();
    }
}

void Window::makeKeyAndVisible() {
    MainThread::check("Window::makeKeyAndVisible");
    auto self = sharedAs<Window>();
    auto& shown = shownWindows();
    // Entries are compared after locking, so calling this twice does not list the window twice.
    bool known = std::any_of(shown.begin(), shown.end(),
                             [&](const std::weak_ptr<Window>& window) { return window.lock() == self; });
    if (!known) {
        shown.push_back(self);
    }
    Application::sharedApplication()->setKeyWindow(self);
    setHidden(false);
    // The key window and unhiding are redone on every call, but the appearance happens only once
    // because _visible stays true.
    if (_visible) {
        return;
    }
    _visible = true;
    if (auto top = topViewController()) {
        top->beginAppearanceTransition(true, false);
        // The view may already be in the window: setRootViewController shows the root even before
        // the window is visible, and then only the appearance events happen here.
        if (!top->view()->superview()) {
            showContentOf(*top);
        }
        top->endAppearanceTransition();
    }
    setNeedsLayout();
}

bool Window::isKeyWindow() const { return Application::sharedApplication()->keyWindow().get() == this; }

std::shared_ptr<ViewController> Window::topViewController() const {
    return _modal.empty() ? _rootViewController : _modal.back();
}

void Window::turnToAllowedOrientation(ViewController& controller) {
    // A screen that accepts its current orientation is left as it is.
    if (controller.shouldAutorotateToInterfaceOrientation(controller.interfaceOrientation())) {
        return;
    }
    // Tries landscape right, landscape left, upside down and portrait in that order, and stops at
    // the first rotation that succeeds; if none succeeds, the orientation is unchanged.
    for (auto orientation : {InterfaceOrientation::LandscapeRight, InterfaceOrientation::LandscapeLeft,
                             InterfaceOrientation::PortraitUpsideDown, InterfaceOrientation::Portrait}) {
        if (controller.rotateToInterfaceOrientation(orientation)) {
            return;
        }
    }
}

Rect Window::interfaceBounds() const {
    auto top = topViewController();
    // A landscape top screen swaps width and height and keeps the origin: bounds of 320 × 480 give
    // 0, 0, 480 × 320.
    bool lying = top && (top->interfaceOrientation() == InterfaceOrientation::LandscapeLeft ||
                         top->interfaceOrientation() == InterfaceOrientation::LandscapeRight);
    Rect upright = bounds();
    return lying ? Rect(upright.x(), upright.y(), upright.height(), upright.width()) : upright;
}

void Window::presentModal(const std::shared_ptr<ViewController>& controller, bool animated) {
    auto covered = topViewController();
    controller->view();
    turnToAllowedOrientation(*controller);
    if (_visible && covered) {
        covered->beginAppearanceTransition(false, animated);
    }
    if (_visible) {
        controller->beginAppearanceTransition(true, animated);
    }
    // The new screen is pushed and shown before the covered screen's view is removed, so the
    // window never holds neither view.
    _modal.push_back(controller);
    showContentOf(*controller);
    if (covered && covered->isViewLoaded()) {
        covered->view()->removeFromSuperview();
    }
    if (_visible && covered) {
        covered->endAppearanceTransition();
    }
    if (_visible) {
        controller->endAppearanceTransition();
    }
}

void Window::dismissModal(const std::shared_ptr<ViewController>& controller, bool animated) {
    // A controller that is not in the stack is ignored.
    auto position = std::find(_modal.begin(), _modal.end(), controller);
    if (position == _modal.end()) {
        return;
    }
    // The copy keeps the controller alive after it leaves the stack, because the parameter may
    // refer to the stack's own element.
    auto keep = controller;
    bool onTop = position + 1 == _modal.end();
    // The screen below is the previous modal, or the root (possibly null) when this is the first
    // modal.
    std::shared_ptr<ViewController> below = position == _modal.begin() ? _rootViewController : *(position - 1);
    // A screen that is not on top has no view in the window, so it is only dropped from the stack,
    // with no transitions.
    if (!onTop) {
        _modal.erase(position);
        return;
    }
    if (_visible) {
        controller->beginAppearanceTransition(false, animated);
        if (below) {
            below->beginAppearanceTransition(true, animated);
        }
    }
    _modal.pop_back();
    if (below) {
        showContentOf(*below);
    }
    if (controller->isViewLoaded()) {
        controller->view()->removeFromSuperview();
    }
    if (_visible) {
        controller->endAppearanceTransition();
        if (below) {
            below->endAppearanceTransition();
        }
    }
}

bool Window::isShowingModal(const std::shared_ptr<ViewController>& controller) const {
    return std::find(_modal.begin(), _modal.end(), controller) != _modal.end();
}

}  // namespace platform
