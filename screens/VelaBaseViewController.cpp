/*
 * Gives the plain base screen the same appearance steps as the table base: store the tab index,
 * then add the logo to a tab's first screen and the header view on the right, each only when that
 * slot is empty.
 */
#include "screens/VelaBaseViewController.h"

#include "platform/ui/NavigationItem.h"
#include "screens/VelaBaseScreen.h"

using namespace platform;

void VelaBaseViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    VelaBaseScreen::storeActiveTab(*this);
    if (VelaBaseScreen::isRootOfTab(*this) && !navigationItem()->leftBarButtonItem()) {
        addLogoToNavBar();
    }
    if (!navigationItem()->rightBarButtonItem()) {
        addWeatherToNavBar();
    }
}

void VelaBaseViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // Stored again once the transition has ended, so if the selection changed in between, this
    // later write wins.
    VelaBaseScreen::storeActiveTab(*this);
}

void VelaBaseViewController::addLogoToNavBar() { VelaBaseScreen::addLogo(*navigationItem()); }

void VelaBaseViewController::addWeatherToNavBar() { VelaBaseScreen::addHeaderView(*navigationItem(), _headerView); }
