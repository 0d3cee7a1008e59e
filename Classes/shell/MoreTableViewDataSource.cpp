/*
 * Forwards the row count to the wrapped data source. For each row it asks that source for its own
 * cell only to copy the cell's icon and title into a reused or new MoreTableViewCell.
 */
#include "Classes/shell/MoreTableViewDataSource.h"

#include "Classes/shell/MoreTableViewCell.h"
#include "platform/ui/TableView.h"

using namespace platform;

MoreTableViewDataSource::MoreTableViewDataSource(const std::shared_ptr<TableViewDataSource>& dataSource,
                                                 const Value& defines)
    : _originalDataSource(dataSource), _defines(defines) {}

int MoreTableViewDataSource::numberOfRowsInSection(TableView& tableView, int section) {
    auto original = _originalDataSource.lock();
    // Once the wrapped source is gone the list shows no rows.
    return original ? original->numberOfRowsInSection(tableView, section) : 0;
}

std::shared_ptr<TableViewCell> MoreTableViewDataSource::cellForRowAtIndexPath(TableView& tableView,
                                                                              const IndexPath& indexPath) {
    constexpr double grey = 0.733;
    // 0.733 is the level of each colour channel; the separator colour is set again on every cell
    // request.
    tableView.setSeparatorColor(Color(grey, grey, grey, 1));
    auto original = _originalDataSource.lock();
    // Without the wrapped source, the row's icon and title come out empty.
    auto oldCell = original ? original->cellForRowAtIndexPath(tableView, indexPath) : nullptr;
    auto reused = std::dynamic_pointer_cast<MoreTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(MoreTableViewCell::cellIdentifier));
    // Only cells of this class are reused; anything else under the identifier leads to a new cell.
    if (reused) {
        reused->showRowOf(oldCell);
        return reused;
    }
    return std::make_shared<MoreTableViewCell>(TableViewCell::Style::Value1, MoreTableViewCell::cellIdentifier, oldCell,
                                               _defines);
}
