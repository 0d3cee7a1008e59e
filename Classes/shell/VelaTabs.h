#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/shell/TabDescription.h"
#include "platform/ui/Color.h"

namespace platform {
class NavigationController;
class NavigationControllerDelegate;
class TabBarController;
class ViewController;
}  // namespace platform

// The tabs of VelaTabTable as the application builds them at launch: each
// tab's root screen on a navigation stack titled with the tab's identifier,
// put on the tab bar in the reader's saved order (tabs the saved order lacks
// are appended and the order stored again), the More list's bar, the start
// tab, and the reader's arranging of the tabs in the More list's sheet (the
// new order and the active tab's new position are stored). Main thread only.
class VelaTabs {
public:
    // A tab as built at launch from its description.
    struct Tab {
        const TabDescription* description = nullptr;
        std::shared_ptr<platform::ViewController> root;
        std::shared_ptr<platform::NavigationController> navigation;
    };

    // Every tab of the table, in its default order; `navigationDelegate`
    // hears every tab's navigation stack, `tint` colours the tinted bars.
    void create(const TabDescription::Launch& launch,
                const std::shared_ptr<platform::NavigationControllerDelegate>& navigationDelegate,
                const platform::Color& tint);

    // The tabs onto `tabBar` in the reader's saved order.
    void placeInSavedOrder(platform::TabBarController& tabBar) const;
    // The More list's stack: its bar drawn by the application, heard by `navigationDelegate`.
    static void prepareMoreNavigationController(
        platform::TabBarController& tabBar,
        const std::shared_ptr<platform::NavigationControllerDelegate>& navigationDelegate, const platform::Color& tint);
    // The tab named by a push destination, else the stored active tab.
    static void selectStartTab(platform::TabBarController& tabBar, const std::string& startDestination);

    // The reader opens and closes the sheet for arranging the tabs.
    void willBeginCustomizing(platform::TabBarController& tabBar, const platform::Color& tint);
    void willEndCustomizing(platform::TabBarController& tabBar,
                            const std::vector<std::shared_ptr<platform::ViewController>>& viewControllers,
                            bool changed) const;
    // On leaving: the selected tab as the one to open next time, unless its
    // description says it is not remembered.
    static void rememberSelectedTab(const platform::TabBarController& tabBar);

    // The position of the tab with that identifier on `tabBar`; -1 when none.
    static int indexOfTab(const platform::TabBarController& tabBar, const std::string& identifier);
    static std::string identifierOf(const std::shared_ptr<platform::ViewController>& tab);

    // The tab built from the description with that identifier; null when none.
    const Tab* tabWithIdentifier(const std::string& identifier) const;
    std::shared_ptr<platform::NavigationController> navigationControllerOf(const std::string& identifier) const;
    // The root screen of the tab with that identifier, when it is a `Screen`.
    template <class Screen>
    std::shared_ptr<Screen> rootScreen(const std::string& identifier) const {
        const Tab* tab = tabWithIdentifier(identifier);
        return tab ? std::dynamic_pointer_cast<Screen>(tab->root) : nullptr;
    }
    // The tabs' navigation controllers in their default order.
    std::vector<std::shared_ptr<platform::NavigationController>> navigationControllersInDefaultOrder() const;

    // The active tab's identifier while the sheet is open.
    const std::string& activeTabTitle() const { return _activeTabTitle; }

private:
    static std::shared_ptr<platform::NavigationController> makeNavigationController(
        const TabDescription& tab, const std::shared_ptr<platform::ViewController>& root,
        const std::shared_ptr<platform::NavigationControllerDelegate>& navigationDelegate, const platform::Color& tint);

    std::vector<Tab> _tabs;  // in their default order
    std::string _activeTabTitle;
};
