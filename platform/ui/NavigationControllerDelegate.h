#pragma once

#include <memory>

namespace platform {

class NavigationController;
class ViewController;

// Hears a navigation controller change the screen on top of its stack.
class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;

    virtual void willShowViewController(NavigationController& navigationController,
                                        const std::shared_ptr<ViewController>& viewController, bool animated) {}
    virtual void didShowViewController(NavigationController& navigationController,
                                       const std::shared_ptr<ViewController>& viewController, bool animated) {}
};

}  // namespace platform
