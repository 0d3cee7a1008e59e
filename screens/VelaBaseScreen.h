#pragma once

#include <memory>

#include "screens/SettingsKeys.h"

namespace platform {
class NavigationItem;
class View;
class ViewController;
}  // namespace platform

// What the two base screens (VelaBaseViewController and
// VelaBaseTableViewController) do alike when they are shown.
class VelaBaseScreen {
public:
    // Stores the tab bar controller's selected index as "activeTab" and writes
    // the user defaults. Nothing is stored for a screen outside a tab bar, or
    // while no tab is selected (the More list).
    static void storeActiveTab(const platform::ViewController& screen);

    // A tab's first screen: its navigation stack holds fewer than 2 screens.
    static bool isRootOfTab(const platform::ViewController& screen);

    // The home logo as the left button.
    static void addLogo(platform::NavigationItem& item);
    // The header view as the right button (nothing without a header view).
    static void addHeaderView(platform::NavigationItem& item, const std::shared_ptr<platform::View>& headerView);

    static constexpr const char* activeTabKey = SettingsKeys::activeTab;
};
