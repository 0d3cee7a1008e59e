/*
 * Declares the source of a table's contents. Only row counts and cells must be supplied; the rest
 * default to one section, empty header and footer titles, every row editable, no row movable, no
 * section index titles, and no-op edit and move commits.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

namespace platform {

// Declared only, so the interface can take tables by reference without their full definition.
class TableView;

// What a table shows: sections, their rows and the cells for them. Only the
// rows and cells are required.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    // One section by default, so a subclass that supplies only the two required operations shows a
    // single flat list.
    virtual int numberOfSectionsInTableView(TableView& tableView) { return 1; }
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
    virtual std::string titleForHeaderInSection(TableView& tableView, int section) { return ""; }
    virtual std::string titleForFooterInSection(TableView& tableView, int section) { return ""; }
    virtual bool canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) { return true; }
    virtual void commitEditingStyle(TableView& tableView, TableViewCell::EditingStyle editingStyle,
                                    const IndexPath& indexPath) {}
    virtual bool canMoveRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) { return false; }
    virtual void moveRowAtIndexPath(TableView& tableView, const IndexPath& from, const IndexPath& to) {}
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView& tableView) { return {}; }
};

}  // namespace platform
