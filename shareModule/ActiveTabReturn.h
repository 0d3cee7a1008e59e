#pragma once

#include <memory>

#include "screens/SettingsKeys.h"

namespace platform {
class TabBarController;
class ViewController;
}  // namespace platform

// After a modal e-mail the tab bar goes back to the tab the reader used
// before (the index kept under "activeTab"), leaving the More list first when
// the e-mail was opened from it.
class ActiveTabReturn {
public:
    static constexpr const char* activeTabKey = SettingsKeys::activeTab;

    // The window's root tab bar controller, if it is one.
    static std::shared_ptr<platform::TabBarController> applicationTabBarController();
    // `parentVC` is told to show the tab when it is the custom tab bar and
    // the platform's tab bar selected nothing.
    static void returnToActiveTab(const std::shared_ptr<platform::ViewController>& parentVC);
};
