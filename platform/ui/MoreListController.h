#pragma once

#include <memory>

#include "platform/ui/TableViewController.h"

namespace platform {

class TabBarController;

// The first screen of the More navigation controller: a table of the tabs that
// do not fit in the bar, each with its tab's title and icon. The table's data
// source may be wrapped by the application; choosing a row shows that tab.
class MoreListController : public TableViewController {
public:
    explicit MoreListController(const std::shared_ptr<TabBarController>& tabBarController);

    void viewDidLoad() override;
    int numberOfRowsInSection(TableView& tableView, int section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override;

protected:
    void appearanceTransitionWillBegin(bool appearing, bool animated) override;

private:
    std::weak_ptr<TabBarController> _tabBarController;
};

}  // namespace platform
