/*
 * Builds and maintains the controller's table: loadView makes a table sized to the application
 * frame in the stored style and sets the controller as both its data source and its delegate, and
 * each appearing transition can deselect the selected row.
 */
#include "platform/ui/TableViewController.h"

#include "platform/ui/Screen.h"

namespace platform {

TableViewController::TableViewController(TableView::Style style) : _style(style) {}

// Returns null when the current view is not a TableView, because the cast yields an empty pointer
// rather than throwing.
std::shared_ptr<TableView> TableViewController::tableView() { return std::dynamic_pointer_cast<TableView>(view()); }

void TableViewController::setTableView(std::shared_ptr<TableView> tableView) { setView(std::move(tableView)); }

void TableViewController::loadView() {
    auto table = std::make_shared<TableView>(Screen::mainScreen()->applicationFrame(), _style);
    auto self = sharedAs<TableViewController>();
    table->setDataSource(self);
    table->setDelegate(self);
    setView(table);
}

void TableViewController::appearanceTransitionWillBegin(bool appearing, bool animated) {
    if (!appearing || !_clearsSelectionOnViewWillAppear) {
        return;
    }
    if (auto table = std::dynamic_pointer_cast<TableView>(view())) {
        if (auto selected = table->indexPathForSelectedRow()) {
            table->deselectRowAtIndexPath(*selected, animated);
        }
    }
}

}  // namespace platform
