/*
 * Declares the per-row look and touch handling a table asks of its delegate, on top of the
 * scroll-view callbacks. Row, header and footer heights have no inline body. Every other operation
 * has an inline default: no header or footer views, selection passed through unchanged, editing
 * style Delete with a "Delete" confirmation title, and no indentation.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewCell.h"

namespace platform {

class TableView;
class View;

// How a table looks row by row and what happens when rows are touched. Every
// operation has the platform's default.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // Declared without an inline body, so the default heights come from the implementation file
    // rather than this header.
    virtual double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    virtual double heightForHeaderInSection(TableView& tableView, int section);
    virtual double heightForFooterInSection(TableView& tableView, int section);
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView& tableView, int section) { return nullptr; }
    virtual void willDisplayCell(TableView& tableView, const std::shared_ptr<TableViewCell>& cell,
                                 const IndexPath& indexPath) {}
    // The answer is the path to select; the default hands back the touched path unchanged, and the
    // optional return type allows answering with no path at all.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    virtual void didDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    // Delete by default, which pairs with the "Delete" caption returned by the confirmation-title
    // operation below.
    virtual TableViewCell::EditingStyle editingStyleForRowAtIndexPath(TableView& tableView,
                                                                      const IndexPath& indexPath) {
        return TableViewCell::EditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView& tableView,
                                                                          const IndexPath& indexPath) {
        return "Delete";
    }
    virtual void willBeginEditingRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    virtual void didEndEditingRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    virtual int indentationLevelForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) { return 0; }
};

}  // namespace platform
