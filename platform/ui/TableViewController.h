#pragma once

#include <memory>

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

namespace platform {

// A screen that is a table: the table is its view, and the screen is the
// table's data source and delegate. Each time it is about to appear it clears
// the selected row, as the platform does.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    explicit TableViewController(TableView::Style style = TableView::Style::Plain);

    std::shared_ptr<TableView> tableView();
    void setTableView(std::shared_ptr<TableView> tableView);
    TableView::Style tableViewStyle() const { return _style; }
    bool clearsSelectionOnViewWillAppear() const { return _clearsSelectionOnViewWillAppear; }
    void setClearsSelectionOnViewWillAppear(bool clears) { _clearsSelectionOnViewWillAppear = clears; }

    void loadView() override;

    int numberOfRowsInSection(TableView& tableView, int section) override { return 0; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) override {
        return nullptr;
    }

protected:
    void appearanceTransitionWillBegin(bool appearing, bool animated) override;

private:
    TableView::Style _style;
    bool _clearsSelectionOnViewWillAppear = true;
};

}  // namespace platform
