#pragma once

#include <memory>

#include "platform/ui/NavigationController.h"

namespace platform {

class TabBarController;

// The navigation controller of the More tab; it tells its tab bar controller
// when the reader returns to the list.
class MoreNavigationController : public NavigationController {
public:
    MoreNavigationController(const std::shared_ptr<ViewController>& list,
                             const std::shared_ptr<TabBarController>& tabBarController)
        : NavigationController(list), _tabBarController(tabBarController) {}

protected:
    void stackDidChange() override;

private:
    std::weak_ptr<TabBarController> _tabBarController;
};

}  // namespace platform
