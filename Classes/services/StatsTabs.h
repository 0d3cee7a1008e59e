#pragma once

#include <memory>
#include <string>

namespace platform {
class NavigationController;
class TabBarController;
class ViewController;
}  // namespace platform

// The statistics and favourites screens find each other through the
// application's tab bar, by their navigation controllers' identifiers.
class StatsTabs {
public:
    static constexpr const char* statsTab = "statsNavigationController";
    static constexpr const char* favouriteTab = "favouriteNavigationController";
    // The platform shows this many tabs before its More entry.
    static constexpr int tabsBeforeMore = 4;

    static std::shared_ptr<platform::TabBarController> tabBar();
    // The index among the tab bar's screens; -1 when there is no such tab.
    static int indexOf(const std::string& identifier);
    // The tab's top screen: its navigation controller's, or the More list's
    // when the tab sits under More and is open there.
    static std::shared_ptr<platform::ViewController> topScreenOf(const std::string& identifier);
};
