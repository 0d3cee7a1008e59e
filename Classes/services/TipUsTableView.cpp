/*
 * A grouped table that serves as its own data source and delegate and shows the views it is given,
 * one view per row. setSubViews stores the sections, hooks the table up to itself and reloads it.
 * Each cell is built fresh and the row's view is moved into it. Row heights depend only on the
 * section index.
 */
#include "Classes/services/TipUsTableView.h"

#include "platform/ui/Color.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

// Selection is turned off here, and willSelectRowAtIndexPath also refuses every row.
TipUsTableView::TipUsTableView(const Rect& frame, Style style) : TableView(frame, style) { setAllowsSelection(false); }

void TipUsTableView::setSubViews(std::vector<std::vector<std::shared_ptr<View>>> sections) {
    _sections = std::move(sections);
    auto self = sharedAs<TipUsTableView>();
    setDataSource(self);
    setDelegate(self);
    reloadData();
}

// Section 3, the Name and Phone rows, and any other index beyond 2, including a negative one, get
// 40.
double TipUsTableView::heightOfRowInSection(int section) {
    switch (section) {
        case 0:
            return 90;
        case 1:
            return 30;
        case 2:
            return 50;
        default:
            return 40;
    }
}

int TipUsTableView::numberOfSectionsInTableView(TableView&) { return static_cast<int>(_sections.size()); }

// A section outside the stored ones has no rows.
int TipUsTableView::numberOfRowsInSection(TableView&, int section) {
    return section >= 0 && section < static_cast<int>(_sections.size())
               ? static_cast<int>(_sections[static_cast<std::size_t>(section)].size())
               : 0;
}

std::shared_ptr<TableViewCell> TipUsTableView::cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    // Every row shows its own view, so a cell is never handed another row's.
    auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, cellIdentifier);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    // The photo-button and explanation sections get a clear background, so they sit directly on
    // the table's background.
    if (indexPath.section == 1 || indexPath.section == 2) {
        cell->setBackgroundColor(Color::clearColor());
        cell->setBackgroundView(std::make_shared<View>());
        cell->backgroundView()->setBackgroundColor(Color::clearColor());
    }
    const auto& views = _sections[static_cast<std::size_t>(indexPath.section)];
    // A row beyond the section's views, or a null view, leaves the cell empty.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(views.size())) {
        if (const auto& view = views[static_cast<std::size_t>(indexPath.row)]) {
            // A view has only one superview, so it is taken out of any earlier cell before it
            // joins this one.
            view->removeFromSuperview();
            cell->contentView()->addSubview(view);
        }
    }
    return cell;
}

double TipUsTableView::heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    return heightOfRowInSection(indexPath.section);
}

std::optional<IndexPath> TipUsTableView::willSelectRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }
