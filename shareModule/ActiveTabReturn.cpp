/*
 * Restores the tab stored under activeTab after a modal e-mail. It finds the key window's root tab
 * bar and checks the stored index against its tabs. It then leaves the More list's pushed screens
 * and selects the tab, asking the caller's own tab bar when nothing got selected.
 */
#include "shareModule/ActiveTabReturn.h"

#include <cstdint>

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// Selected indexes above 3 are treated as tabs reached through the More list.
constexpr int lastTabInTheBar = 3;

}  // namespace

std::shared_ptr<TabBarController> ActiveTabReturn::applicationTabBarController() {
    auto window = Application::sharedApplication()->keyWindow();
    return window ? std::dynamic_pointer_cast<TabBarController>(window->rootViewController()) : nullptr;
}

void ActiveTabReturn::returnToActiveTab(const std::shared_ptr<ViewController>& parentVC) {
    auto tabs = applicationTabBarController();
    if (!tabs) {
        return;
    }
    auto index = UserDefaults::standardUserDefaults()->integerForKey(activeTabKey);
    auto count = static_cast<std::int64_t>(tabs->viewControllers().size());
    // A negative index, or one left over from a longer tab list, changes nothing; with 5 tabs only
    // 0 to 4 pass.
    if (index < 0 || index >= count) {
        return;
    }
    // The More list is popped to its root without animation before the selection moves away from
    // it.
    if (tabs->selectedIndex() > lastTabInTheBar) {
        tabs->moreNavigationController()->popToRootViewControllerAnimated(false);
    }
    tabs->setSelectedIndex(static_cast<int>(index));
    if (!tabs->selectedViewController()) {
        // Only a parentVC that is itself a tab bar controller is asked; any other leaves the
        // selection as it is.
        if (auto parentTabs = std::dynamic_pointer_cast<TabBarController>(parentVC)) {
            parentTabs->setSelectedViewController(parentTabs->viewControllers()[static_cast<std::size_t>(index)]);
        }
    }
}
