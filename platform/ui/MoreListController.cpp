/*
 * Fills the More list's table from the tab bar controller's moreViewControllers and hands row
 * choices back to it. It holds the tab bar controller only weakly, so once that controller is gone
 * the list shows no rows and a choice does nothing. The list is reloaded each time it appears, so
 * tabs moved during customizing show up.
 */
#include "platform/ui/MoreListController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PlatformStrings.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/foundation/WeakBind.h"

namespace platform {

MoreListController::MoreListController(const std::shared_ptr<TabBarController>& tabBarController)
    : _tabBarController(tabBarController) {
    setTitle(platformString("More"));
}

void MoreListController::viewDidLoad() {
    // The Edit button calls beginCustomizingTabBar through a weak binding, so it does not keep the
    // tab bar controller alive.
    auto edit = std::make_shared<BarButtonItem>(
        BarButtonItem::SystemItem::Edit,
        TargetAction::block(bindWeak(_tabBarController, &TabBarController::beginCustomizingTabBar)));
    navigationItem()->setRightBarButtonItem(edit);
}

int MoreListController::numberOfRowsInSection(TableView&, int) {
    auto tabs = _tabBarController.lock();
    return tabs ? static_cast<int>(tabs->moreViewControllers().size()) : 0;
}

std::shared_ptr<TableViewCell> MoreListController::cellForRowAtIndexPath(TableView& tableView,
                                                                         const IndexPath& indexPath) {
    // Cells are reused under the "MoreListCell" identifier; a new one is made only when the table
    // has none to hand out.
    auto cell = tableView.dequeueReusableCellWithIdentifier("MoreListCell");
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "MoreListCell");
    }
    auto tabs = _tabBarController.lock();
    auto listed = tabs ? tabs->moreViewControllers() : std::vector<std::shared_ptr<ViewController>>{};
    // A row past the end of the current list keeps whatever title and image the reused cell last
    // had, but still gets its disclosure indicator.
    if (indexPath.row < static_cast<int>(listed.size())) {
        auto item = listed[indexPath.row]->tabBarItem();
        cell->textLabel()->setText(item->title());
        cell->imageView()->setImage(item->image());
    }
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
}

void MoreListController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (auto tabs = _tabBarController.lock()) {
        tabs->selectFromMoreList(indexPath.row);
    }
}

void MoreListController::appearanceTransitionWillBegin(bool appearing, bool animated) {
    TableViewController::appearanceTransitionWillBegin(appearing, animated);
    if (appearing) {
        tableView()->reloadData();
    }
}

}  // namespace platform
