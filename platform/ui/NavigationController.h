#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform {

class NavigationBar;
class NavigationControllerDelegate;
class Toolbar;

// A stack of screens with a navigation bar: the top screen shows below the
// bar, and the bar's back button returns to the one beneath. The stack owns
// its screens; a screen popped off is released unless something else holds it.
class NavigationController : public ViewController {
public:
    NavigationController();
    explicit NavigationController(const std::shared_ptr<ViewController>& rootViewController);
    ~NavigationController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return _stack; }
    virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    virtual void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                     bool animated);
    std::shared_ptr<ViewController> topViewController() const;
    // The top screen, or the modal screen it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return _navigationBarHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    std::shared_ptr<Toolbar> toolbar();
    bool isToolbarHidden() const { return _toolbarHidden; }
    void setToolbarHidden(bool hidden, bool animated = false);

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<NavigationControllerDelegate>& delegate) { _delegate = delegate; }

    void loadView() override;
    std::vector<std::shared_ptr<ViewController>> childViewControllersShown() const override;
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) override;

    // Places the bar, the top screen's view and the toolbar in the view.
    void layoutContainer();

protected:
    // Replaces the stack, telling the screens and the delegate as the platform does.
    void transitionTo(std::vector<std::shared_ptr<ViewController>> stack, bool animated);
    // Called after every change of the stack.
    virtual void stackDidChange() {}
    void appearanceTransitionWillBegin(bool appearing, bool animated) override;
    void appearanceTransitionDidEnd(bool appeared, bool animated) override;

private:
    void updateBarItems();

    std::vector<std::shared_ptr<ViewController>> _stack;
    std::shared_ptr<NavigationBar> _navigationBar;
    std::shared_ptr<Toolbar> _toolbar;
    bool _navigationBarHidden = false;
    bool _toolbarHidden = true;
    bool _hasAppeared = false;
    std::weak_ptr<NavigationControllerDelegate> _delegate;
    std::weak_ptr<View> _shownView;
};

}  // namespace platform
