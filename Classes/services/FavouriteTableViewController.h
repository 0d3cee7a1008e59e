/*
 * Declares the table controller for one kind of favourite: it holds that kind's rows, deletes them
 * through the owning screen and opens a chosen one in the statistics tab.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Value.h"
#include "screens/VelaBaseTableViewController.h"

class FavouriteTableViewCell;
class FavouriteViewController;

// The favourites of one kind, a row each; deleting a row deletes the
// favourite, choosing one opens its page in the statistics tab.
class FavouriteTableViewController : public VelaBaseTableViewController {
public:
    // All favourite cells share this reuse identifier, so any dequeued cell can be refilled for
    // any row.
    static constexpr const char* cellIdentifier = "FavouriteCell";

    // The parent is held weakly because the parent screen itself keeps this controller in a
    // shared_ptr.
    explicit FavouriteTableViewController(std::weak_ptr<FavouriteViewController> parent);

    // Replaces the rows without reloading the table; the caller reloads it.
    void setData(const platform::Array& rows);
    const platform::Array& data() const { return _data; }
    void setEditing(bool editing, bool animated) override;

    void viewDidLoad() override;
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const platform::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    platform::TableViewCell::EditingStyle editingStyleForRowAtIndexPath(platform::TableView& tableView,
                                                                        const platform::IndexPath& indexPath) override;
    void commitEditingStyle(platform::TableView& tableView, platform::TableViewCell::EditingStyle editingStyle,
                            const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

private:
    std::weak_ptr<FavouriteViewController> _parent;
    // Each row's "name" titles its cell, and its "url" goes to the statistics tab.
    platform::Array _data;
    // Every cell this controller has created, held weakly so that the table alone decides how long
    // they live.
    std::vector<std::weak_ptr<FavouriteTableViewCell>> _cells;
};
