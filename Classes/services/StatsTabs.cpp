/*
 * Finds tabs of the application's tab bar, which is reached through the application delegate when
 * that delegate is a VelaTabBarOwner. A tab is found by comparing each screen's title with the
 * identifier. topScreenOf then resolves the screen the reader sees in that tab, allowing for tabs
 * placed under the More entry.
 */
#include "Classes/services/StatsTabs.h"

#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "screens/VelaTabBarOwner.h"

using namespace platform;

std::shared_ptr<TabBarController> StatsTabs::tabBar() {
    auto owner = std::dynamic_pointer_cast<VelaTabBarOwner>(Application::sharedApplication()->delegate());
    return owner ? owner->applicationTabBarController() : nullptr;
}

int StatsTabs::indexOf(const std::string& identifier) {
    auto tabs = tabBar();
    if (!tabs) {
        return -1;
    }
    const auto& controllers = tabs->viewControllers();
    for (std::size_t index = 0; index < controllers.size(); ++index) {
        // The identifier is compared with the screen's title, so a tab's title must equal its
        // identifier; the first match wins.
        if (controllers[index]->title() == identifier) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

std::shared_ptr<ViewController> StatsTabs::topScreenOf(const std::string& identifier) {
    int index = indexOf(identifier);
    if (index < 0) {
        return nullptr;
    }
    // A tab that is not a navigation controller is its own top screen.
    auto controller = tabBar()->viewControllers()[static_cast<std::size_t>(index)];
    auto navigation = std::dynamic_pointer_cast<NavigationController>(controller);
    if (!navigation) {
        return controller;
    }
    // Under More the tab's screens are shown by the More list's navigation.
    if (index >= tabsBeforeMore && navigation->viewControllers().empty()) {
        // Example: at index 5 with an empty stack, the More list's navigation holds the tab's
        // screens, so its top is answered. Without a More navigation, the tab's own top is
        // answered.
        if (auto more = tabBar()->moreNavigationController()) {
            return more->topViewController();
        }
    }
    return navigation->topViewController();
}
