/*
 * Holds helpers the two base screens call when they appear: recording the selected tab in user
 * defaults, telling a tab's first screen apart, and filling the navigation item's left and right
 * buttons.
 */
#include "screens/VelaBaseScreen.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"
#include "screens/VelaLogoHelper.h"

using namespace platform;

void VelaBaseScreen::storeActiveTab(const ViewController& screen) {
    auto tabs = screen.tabBarController();
    if (!tabs) {
        return;
    }
    int index = tabs->selectedIndex();
    // NotFound comes back while the More list is selected; returning here leaves the index stored
    // before in place.
    if (index == TabBarController::NotFound) {
        return;
    }
    auto defaults = UserDefaults::standardUserDefaults();
    defaults->setInteger(index, activeTabKey);
    defaults->synchronize();
}

bool VelaBaseScreen::isRootOfTab(const ViewController& screen) {
    auto navigation = screen.navigationController();
    // A screen with no navigation controller counts as a root, so a screen shown bare still gets
    // the logo.
    return !navigation || navigation->viewControllers().size() < 2;
}

void VelaBaseScreen::addLogo(NavigationItem& item) { item.setLeftBarButtonItem(VelaLogoHelper::createHomeButton()); }

void VelaBaseScreen::addHeaderView(NavigationItem& item, const std::shared_ptr<View>& headerView) {
    if (headerView) {
        item.setRightBarButtonItem(std::make_shared<BarButtonItem>(headerView));
    }
}
