#pragma once

#include <memory>

namespace platform {
class TabBarController;
}

// What a screen may ask of the application's delegate about its tabs: the
// application's own tab bar, so that a page shown inside a navigation stack
// can select another tab without knowing the delegate.
class VelaTabBarOwner {
public:
    virtual ~VelaTabBarOwner() = default;

    virtual std::shared_ptr<platform::TabBarController> applicationTabBarController() const = 0;
};
