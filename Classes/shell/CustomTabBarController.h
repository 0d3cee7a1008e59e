#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/TabBarController.h"

// The application's tab bar controller: upright only, and its More list takes
// the application's bar look.
class MoreTableViewDataSource;

class CustomTabBarController : public platform::TabBarController {
public:
    explicit CustomTabBarController(const platform::Value& defines);

    const platform::Value& defines() const { return _defines; }

    // The tabs' screens in their current order.
    std::vector<std::shared_ptr<platform::ViewController>> getViewControllers() const { return viewControllers(); }
    // Selects the tab of that screen.
    void setViewController(const std::shared_ptr<platform::ViewController>& viewController) {
        setSelectedViewController(viewController);
    }

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

    const std::shared_ptr<MoreTableViewDataSource>& moreTableViewDataSource() const { return _moreTableViewDataSource; }

private:
    platform::Value _defines;
    std::shared_ptr<MoreTableViewDataSource> _moreTableViewDataSource;  // the More list's table holds it weakly
};
