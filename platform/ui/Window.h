#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class ViewController;

// The window: the root screen's view fills the application frame; modal
// screens cover it, the latest on top.
class Window : public View {
public:
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    std::shared_ptr<ViewController> rootViewController() const { return _rootViewController; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Shows the window and makes it the application's key window; the root
    // screen appears.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    bool isVisible() const { return _visible; }

    // The screen whose view is on top: the latest modal one, else the root.
    std::shared_ptr<ViewController> topViewController() const;
    const std::vector<std::shared_ptr<ViewController>>& modalViewControllers() const { return _modal; }
    // What the reader sees of the window: its bounds, or with the top screen
    // turned on its side, the same screen lying down (the long side across).
    Rect interfaceBounds() const;

    // Used by ViewController's modal presentation.
    void presentModal(const std::shared_ptr<ViewController>& controller, bool animated);
    void dismissModal(const std::shared_ptr<ViewController>& controller, bool animated);
    bool isShowingModal(const std::shared_ptr<ViewController>& controller) const;

    // Every window shown so far that is still alive.
    static std::vector<std::shared_ptr<Window>> windows();

    std::string kindName() const override { return "window"; }

private:
    void showContentOf(ViewController& controller);
    // A screen presented while it cannot be shown upright turns to the first
    // orientation it allows, as the platform turns a landscape-only screen.
    static void turnToAllowedOrientation(ViewController& controller);

    std::shared_ptr<ViewController> _rootViewController;
    std::vector<std::shared_ptr<ViewController>> _modal;
    bool _visible = false;
};

}  // namespace platform
