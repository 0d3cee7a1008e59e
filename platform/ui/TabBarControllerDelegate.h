/*
 * Receives a tab bar controller's callbacks. Its defaults let every selection through and ignore
 * every notification, so a subclass overrides only what it needs. A tap calls
 * shouldSelectViewController first and didSelectViewController only if the tap was allowed.
 * Customising reports willBegin with the customizable tabs, then willEnd and didEnd with the final
 * order and whether it differs.
 */
#pragma once

#include <memory>
#include <vector>

namespace platform {

class TabBarController;
class ViewController;

// Hears the reader choose tabs and rearrange them.
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;

    // Returning false leaves the selection unchanged, yet tapTabAtIndex still reports the tap as
    // handled.
    virtual bool shouldSelectViewController(TabBarController& tabBarController,
                                            const std::shared_ptr<ViewController>& viewController) {
        return true;
    }
    virtual void didSelectViewController(TabBarController& tabBarController,
                                         const std::shared_ptr<ViewController>& viewController) {}
    virtual void willBeginCustomizingViewControllers(
        TabBarController& tabBarController, const std::vector<std::shared_ptr<ViewController>>& viewControllers) {}
    virtual void willEndCustomizingViewControllers(TabBarController& tabBarController,
                                                   const std::vector<std::shared_ptr<ViewController>>& viewControllers,
                                                   bool changed) {}
    virtual void didEndCustomizingViewControllers(TabBarController& tabBarController,
                                                  const std::vector<std::shared_ptr<ViewController>>& viewControllers,
                                                  bool changed) {}
};

}  // namespace platform
