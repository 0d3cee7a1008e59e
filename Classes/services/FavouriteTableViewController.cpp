/*
 * Serves the rows in _data to the table view and carries edits and choices out of it. A deletion
 * asks the parent screen to remove the stored favourite and only then drops the row; choosing a
 * row hands its "url" to the statistics tab's top screen and switches to that tab. Cells it
 * creates are remembered weakly so that setEditing can move their titles.
 */
#include "Classes/services/FavouriteTableViewController.h"

#include "Classes/shared/StatsURLReceiver.h"
#include "Classes/services/FavouriteTableViewCell.h"
#include "Classes/services/FavouriteViewController.h"
#include "Classes/services/StatsTabs.h"
#include "platform/ui/Color.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"

using namespace platform;

FavouriteTableViewController::FavouriteTableViewController(std::weak_ptr<FavouriteViewController> parent)
    : _parent(std::move(parent)) {}

void FavouriteTableViewController::viewDidLoad() {
    auto table = tableView();
    table->setFrame(Rect(0, 13, 320, 297));
    table->setSeparatorColor(Color::colorWithRed(0.733, 0.733, 0.733, 1));
    table->setRowHeight(44);
}

void FavouriteTableViewController::setData(const Array& rows) { _data = rows; }

void FavouriteTableViewController::setEditing(bool editing, bool animated) {
    VelaBaseTableViewController::setEditing(editing, animated);
    tableView()->setEditing(editing, animated);
    // Only cells that still exist are moved; ones the table has let go are skipped.
    for (const auto& weak : _cells) {
        if (auto cell = weak.lock()) {
            cell->setTitleFrameForEditing(editing);
        }
    }
}

int FavouriteTableViewController::numberOfRowsInSection(TableView&, int) { return static_cast<int>(_data.size()); }

std::shared_ptr<TableViewCell> FavouriteTableViewController::cellForRowAtIndexPath(TableView& tableView,
                                                                                   const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<FavouriteTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(cellIdentifier));
    // A new cell is made only when the table has none to reuse, and it is added to _cells.
    if (!cell) {
        cell = std::make_shared<FavouriteTableViewCell>(TableViewCell::Style::Value1, cellIdentifier, _data,
                                                        indexPath.row, isEditing());
        _cells.push_back(cell);
    }
    // Whether reused or new, each cell is filled for this row and laid out for the current editing
    // state.
    cell->setCell(_data, indexPath.row);
    cell->setTitleFrameForEditing(isEditing());
    return cell;
}

double FavouriteTableViewController::heightForRowAtIndexPath(TableView&, const IndexPath&) { return 44; }

TableViewCell::EditingStyle FavouriteTableViewController::editingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
    return TableViewCell::EditingStyle::Delete;
}

void FavouriteTableViewController::commitEditingStyle(TableView& tableView, TableViewCell::EditingStyle editingStyle,
                                                      const IndexPath& indexPath) {
    // Only deletions of a row inside _data go any further.
    if (editingStyle != TableViewCell::EditingStyle::Delete || indexPath.row < 0 ||
        indexPath.row >= static_cast<int>(_data.size())) {
        return;
    }
    auto row = _data.begin() + indexPath.row;
    // When the parent screen no longer exists, the row leaves the list without anything being
    // deleted from storage.
    if (auto parent = _parent.lock(); parent && !parent->deleteFavourite(*row)) {
        return;  // still stored: the row stays, as it will at the next start
    }
    _data.erase(row);
    // _data loses the row before the table is told, so the row count agrees with the table during
    // the fade.
    tableView.deleteRowsAtIndexPaths({indexPath}, TableView::RowAnimation::Fade);
    tableView.reloadData();
}

void FavouriteTableViewController::didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    int statsIndex = StatsTabs::indexOf(StatsTabs::statsTab);
    // Nothing happens when the statistics tab is not among the tabs (an index below zero) or when
    // the row is out of range.
    if (statsIndex < 0 || indexPath.row < 0 || indexPath.row >= static_cast<int>(_data.size())) {
        return;
    }
    // If the tab's top screen cannot take a URL, the tab is still selected and shows whatever it
    // had.
    auto receiver = std::dynamic_pointer_cast<StatsURLReceiver>(StatsTabs::topScreenOf(StatsTabs::statsTab));
    if (receiver) {
        receiver->setURL(_data[static_cast<std::size_t>(indexPath.row)]["url"].string());
    }
    StatsTabs::tabBar()->setSelectedIndex(statsIndex);
    tableView.deselectRowAtIndexPath(indexPath, true);
}
