/*
 * Styles the More tab's navigation bar and puts a wrapping data source in front of its list, which
 * redraws the rows; the wrapper reaches the original only weakly. Rotation is allowed only
 * upright.
 */
#include "Classes/shell/CustomTabBarController.h"

#include "Classes/shell/MoreTableViewDataSource.h"
#include "Classes/shared/SystemVersion.h"
#include "platform/foundation/Image.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewController.h"

CustomTabBarController::CustomTabBarController(const platform::Value& defines) : _defines(defines) {}

void CustomTabBarController::viewDidLoad() {
    auto bar = moreNavigationController()->navigationBar();
    bar->setBarStyle(platform::BarStyle::Black);
    // The bar's background image is set only on system version 5.0 or later.
    if (SystemVersion::isAtLeast("5.0")) {
        bar->setBackgroundImage(platform::Image::named("bg_navbar.png"), platform::BarMetrics::Default);
    }
    auto screens = moreNavigationController()->viewControllers();
    // The More list is taken to be the first screen of that navigation stack; if it is not a table
    // view controller, the list keeps its own data source.
    auto list = screens.empty() ? nullptr : std::dynamic_pointer_cast<platform::TableViewController>(screens.front());
    if (list && list->tableView()) {
        // This member is what keeps the wrapper alive, since the table holds it weakly.
        _moreTableViewDataSource = std::make_shared<MoreTableViewDataSource>(list->tableView()->dataSource(), _defines);
        list->tableView()->setDataSource(_moreTableViewDataSource);
    }
}

bool CustomTabBarController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) {
    return orientation == platform::InterfaceOrientation::Portrait;
}
