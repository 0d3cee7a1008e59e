/*
 * Runs the table screens' appearance steps. The tab index is stored on both will-appear and
 * did-appear. The logo and header buttons are added only where the navigation item has none, so a
 * creator's own buttons win and a second appearance adds nothing.
 */
#include "screens/VelaBaseTableViewController.h"

#include "platform/ui/NavigationItem.h"
#include "screens/VelaBaseScreen.h"

using namespace platform;

VelaBaseTableViewController::VelaBaseTableViewController(TableView::Style style) : TableViewController(style) {}

void VelaBaseTableViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    VelaBaseScreen::storeActiveTab(*this);
    if (VelaBaseScreen::isRootOfTab(*this) && !navigationItem()->leftBarButtonItem()) {
        addLogoToNavBar();
    }
    // Checked on each appearance: once a right button is set it stays, and a later setHeaderView
    // does not replace it.
    if (!navigationItem()->rightBarButtonItem()) {
        addWeatherToNavBar();
    }
}

void VelaBaseTableViewController::viewDidAppear(bool animated) {
    TableViewController::viewDidAppear(animated);
    VelaBaseScreen::storeActiveTab(*this);
}

void VelaBaseTableViewController::addLogoToNavBar() { VelaBaseScreen::addLogo(*navigationItem()); }

void VelaBaseTableViewController::addWeatherToNavBar() {
    VelaBaseScreen::addHeaderView(*navigationItem(), _headerView);
}
