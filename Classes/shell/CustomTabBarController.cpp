#include "Classes/shell/CustomTabBarController.h"

#include "Classes/shell/SystemVersion.h"
#include "platform/foundation/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

CustomTabBarController::CustomTabBarController(const platform::Value& defines) : _defines(defines) {}

void CustomTabBarController::viewDidLoad() {
    auto bar = moreNavigationController()->navigationBar();
    bar->setBarStyle(platform::BarStyle::Black);
    if (SystemVersion::isAtLeast("5.0")) {
        bar->setBackgroundImage(platform::Image::named("bg_navbar.png"), platform::BarMetrics::Default);
    }
    // The More list's rows take the application's colours once that list's
    // own data source is written (MoreTableViewDataSource).
}

bool CustomTabBarController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) {
    return orientation == platform::InterfaceOrientation::Portrait;
}
