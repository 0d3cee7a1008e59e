/*
 * Lays out a scrolling list of sections and rows. readCounts asks the data source and delegate for
 * counts and heights and caches them in _sections, with each section's top offset, then sets the
 * content size. Changing the delegate, row height, table header or footer view, or frame size sets
 * _needsReload, and ensureCounts rebuilds the cache on next use. tile, run from layoutSubviews and
 * contentOffsetDidChange, works out which rows and headers meet the bounds, pools off-screen cells
 * by reuse identifier, and asks the data source only for newly visible cells. The selection is one
 * optional index path, reapplied to cells as they appear.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <set>

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace platform {

// These defaults let a delegate override only some heights and keep the table's sizing for the
// rest.
double TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, const IndexPath&) {
    return tableView.rowHeight();
}

double TableViewDelegate::heightForHeaderInSection(TableView& tableView, int section) {
    return tableView.defaultHeightForHeaderInSection(section);
}

double TableViewDelegate::heightForFooterInSection(TableView& tableView, int section) {
    return tableView.defaultHeightForFooterInSection(section);
}

// Plain tables start with 22-point section headers and footers; grouped tables start with 10.
TableView::TableView(const Rect& frame, Style style)
    : ScrollView(frame),
      _style(style),
      _sectionHeaderHeight(style == Style::Plain ? 22 : 10),
      _sectionFooterHeight(style == Style::Plain ? 22 : 10) {
    setBackgroundColor(style == Style::Plain ? Color::whiteColor() : Color::groupTableViewBackgroundColor());
    // The content height stays 0 until readCounts runs.
    setContentSize(Size{frame.width(), 0});
}

// Setting a data source reloads at once. Setting a delegate only marks the counts stale for the
// next layout.
void TableView::setDataSource(const std::shared_ptr<TableViewDataSource>& dataSource) {
    MainThread::check("TableView::setDataSource");
    _dataSource = dataSource;
    reloadData();
}

// A scroll view delegate that is not a TableViewDelegate comes back null.
std::shared_ptr<TableViewDelegate> TableView::delegate() const {
    return std::dynamic_pointer_cast<TableViewDelegate>(ScrollView::delegate());
}

void TableView::setDelegate(const std::shared_ptr<TableViewDelegate>& delegate) {
    ScrollView::setDelegate(delegate);
    _needsReload = true;
    setNeedsLayout();
}

void TableView::setRowHeight(double height) {
    _rowHeight = height;
    _needsReload = true;
    setNeedsLayout();
}

// Index 0 keeps the background behind every row and header.
void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (_backgroundView) {
        _backgroundView->removeFromSuperview();
    }
    _backgroundView = std::move(view);
    if (_backgroundView) {
        _backgroundView->setFrame(Rect(0, 0, frame().width(), frame().height()));
        insertSubview(_backgroundView, 0);
    }
}

// The header view's height shifts every section's top, so the counts must be read again.
void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (_tableHeaderView) {
        _tableHeaderView->removeFromSuperview();
    }
    _tableHeaderView = std::move(view);
    if (_tableHeaderView) {
        addSubview(_tableHeaderView);
    }
    _needsReload = true;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (_tableFooterView) {
        _tableFooterView->removeFromSuperview();
    }
    _tableFooterView = std::move(view);
    if (_tableFooterView) {
        addSubview(_tableFooterView);
    }
    _needsReload = true;
    setNeedsLayout();
}

// Visible cells change now; cells tiled later get the flag when they appear.
void TableView::setEditing(bool editing, bool animated) {
    _editing = editing;
    for (const auto& [indexPath, cell] : _visibleCells) {
        cell->setEditing(editing, animated);
    }
}

// Visible cells go to the reuse pool, and the header cache is emptied so that headers are built or
// asked for again. The selection is dropped, and the counts are read straight away instead of
// lazily.
void TableView::reloadData() {
    MainThread::check("TableView::reloadData");
    auto keep = weak_from_this().lock();
    for (const auto& [indexPath, cell] : _visibleCells) {
        cell->removeFromSuperview();
        enqueue(cell);
    }
    _visibleCells.clear();
    for (const auto& [section, view] : _visibleHeaders) {
        view->removeFromSuperview();
    }
    _visibleHeaders.clear();
    _headerViews.clear();
    _selected.reset();
    readCounts();
    setNeedsLayout();
}

// y accumulates section by section. A 40-point header view, a 22-point section header, rows of 44
// and 44 and no footer give a section top of 40 and a content height of 150, plus any footer
// view's height. Negative counts from the data source are treated as 0.
void TableView::readCounts() {
    _needsReload = false;
    _sections.clear();
    auto source = dataSource();
    auto listener = delegate();
    double y = _tableHeaderView ? _tableHeaderView->frame().height() : 0;
    // With no data source the table has no sections.
    int count = source ? std::max(0, source->numberOfSectionsInTableView(*this)) : 0;
    for (int index = 0; index < count; ++index) {
        Section section;
        section.top = y;
        section.headerHeight = listener ? listener->heightForHeaderInSection(*this, index)
                                        : defaultHeightForHeaderInSection(index);
        int rows = std::max(0, source->numberOfRowsInSection(*this, index));
        for (int row = 0; row < rows; ++row) {
            section.rowHeights.push_back(listener ? listener->heightForRowAtIndexPath(*this, IndexPath{index, row})
                                                  : _rowHeight);
        }
        section.footerHeight = listener ? listener->heightForFooterInSection(*this, index)
                                        : defaultHeightForFooterInSection(index);
        y += section.headerHeight + section.footerHeight;
        for (double height : section.rowHeights) {
            y += height;
        }
        _sections.push_back(std::move(section));
    }
    if (_tableFooterView) {
        y += _tableFooterView->frame().height();
    }
    setContentSize(Size{frame().width(), y});
}

void TableView::ensureCounts() {
    if (_needsReload) {
        readCounts();
    }
}

int TableView::numberOfSections() {
    ensureCounts();
    return static_cast<int>(_sections.size());
}

int TableView::numberOfRowsInSection(int section) {
    ensureCounts();
    if (section < 0 || section >= static_cast<int>(_sections.size())) {
        return 0;
    }
    return static_cast<int>(_sections[section].rowHeights.size());
}

std::string TableView::titleOfSection(int section) {
    auto source = dataSource();
    return source ? source->titleForHeaderInSection(*this, section) : "";
}

// A plain table gives a titled section 22 and an untitled one 0. A grouped table gives a titled
// section 46 for section 0 and 36 after that, and an untitled one 10. An untitled section with the
// delegate's own header view takes that view's height, or 22 when its height is 0.
double TableView::defaultHeightForHeaderInSection(int section) {
    bool titled = !titleOfSection(section).empty();
    if (!titled) {
        // A header view of the delegate's own shows at its own height.
        if (auto header = headerViewForSection(section)) {
            return header->frame().height() > 0 ? header->frame().height() : 22;
        }
    }
    if (_style == Style::Plain) {
        return titled ? _sectionHeaderHeight : 0;
    }
    return titled ? (section == 0 ? 46 : 36) : _sectionHeaderHeight;
}

// A plain table gives a titled footer 22 and an untitled one 0. A grouped table gives 36 and 10.
double TableView::defaultHeightForFooterInSection(int section) {
    auto source = dataSource();
    bool titled = source && !source->titleForFooterInSection(*this, section).empty();
    if (_style == Style::Plain) {
        return titled ? _sectionFooterHeight : 0;
    }
    return titled ? 36 : _sectionFooterHeight;
}

bool TableView::isValid(const IndexPath& indexPath) {
    ensureCounts();
    return indexPath.section >= 0 && indexPath.section < static_cast<int>(_sections.size()) && indexPath.row >= 0 &&
           indexPath.row < static_cast<int>(_sections[indexPath.section].rowHeights.size());
}

Rect TableView::rectForHeaderInSection(int section) {
    ensureCounts();
    if (section < 0 || section >= static_cast<int>(_sections.size())) {
        return Rect();
    }
    return Rect(0, _sections[section].top, frame().width(), _sections[section].headerHeight);
}

// Starts below the section header and adds each earlier row. With top 40, header 22 and rows of 44
// and 30, row 1 is at y 106 with a height of 30.
Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) {
    if (!isValid(indexPath)) {
        return Rect();
    }
    const Section& section = _sections[indexPath.section];
    double y = section.top + section.headerHeight;
    for (int row = 0; row < indexPath.row; ++row) {
        y += section.rowHeights[row];
    }
    return Rect(0, y, frame().width(), section.rowHeights[indexPath.row]);
}

Rect TableView::rectForSection(int section) {
    ensureCounts();
    if (section < 0 || section >= static_cast<int>(_sections.size())) {
        return Rect();
    }
    double height = _sections[section].headerHeight + _sections[section].footerHeight;
    for (double row : _sections[section].rowHeights) {
        height += row;
    }
    return Rect(0, _sections[section].top, frame().width(), height);
}

// Gives null when nothing waits under the identifier. The most recently pooled cell comes back
// first, after prepareForReuse.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto found = _reusableCells.find(identifier);
    if (found == _reusableCells.end() || found->second.empty()) {
        return nullptr;
    }
    auto cell = found->second.back();
    found->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

// Cells kept for reuse under one identifier: more than a screen of the lowest
// rows shows at once. A data source that makes cells without asking for one
// to reuse would otherwise grow the pool on every reload: past this bound a
// cell is let go.
constexpr std::size_t reusableCellsPerIdentifier = 64;

// A cell without an identifier is never pooled, so it is simply dropped.
void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    if (cell->reuseIdentifier().empty()) {
        return;
    }
    auto& waiting = _reusableCells[cell->reuseIdentifier()];
    if (waiting.size() < reusableCellsPerIdentifier) {
        waiting.push_back(cell);
    }
}

// Cached per section until reloadData. The delegate's view wins; otherwise a non-empty title gets
// a built header. A plain header is a tinted bar whose label fills its height, inset 12. A grouped
// header has no background, and its 22-point label sits 28 points above the bottom, inset 20.
// Without a view or a title nothing is cached, so the next call asks again.
std::shared_ptr<View> TableView::headerViewForSection(int section) {
    if (auto found = _headerViews.find(section); found != _headerViews.end()) {
        return found->second;
    }
    std::shared_ptr<View> header;
    if (auto listener = delegate()) {
        header = listener->viewForHeaderInSection(*this, section);
    }
    std::string title = titleOfSection(section);
    if (!header && !title.empty()) {
        header = std::make_shared<View>(rectForHeaderInSection(section));
        auto label = std::make_shared<Label>();
        label->setText(title);
        label->setBackgroundColor(Color::clearColor());
        if (_style == Style::Plain) {
            header->setBackgroundColor(Color(0.6, 0.65, 0.7, 0.9));
            label->setFont(Font::boldSystemFontOfSize(18));
            label->setTextColor(Color::whiteColor());
            label->setFrame(Rect(12, 0, frame().width() - 24, header->frame().height()));
        } else {
            label->setFont(Font::boldSystemFontOfSize(17));
            label->setTextColor(Color(0.3, 0.34, 0.42));
            label->setFrame(Rect(20, header->frame().height() - 28, frame().width() - 40, 22));
        }
        header->addSubview(label);
    }
    if (header) {
        _headerViews[section] = header;
    }
    return header;
}

void TableView::tile() {
    // A call made while tiling returns at once, so callbacks made during the pass cannot start a
    // nested one.
    if (_tiling) {
        return;
    }
    _tiling = true;
    auto keep = weak_from_this().lock();
    ensureCounts();
    Rect visible = bounds();
    auto source = dataSource();
    auto listener = delegate();

    bool cellsAdded = false;
    std::map<IndexPath, Rect> needed;
    std::map<int, Rect> headers;
    for (int index = 0; index < static_cast<int>(_sections.size()); ++index) {
        const Section& section = _sections[index];
        Rect headerRect(0, section.top, frame().width(), section.headerHeight);
        if (section.headerHeight > 0 && headerRect.intersects(visible)) {
            headers[index] = headerRect;
        }
        double y = section.top + section.headerHeight;
        for (int row = 0; row < static_cast<int>(section.rowHeights.size()); ++row) {
            Rect rowRect(0, y, frame().width(), section.rowHeights[row]);
            if (rowRect.intersects(visible)) {
                needed[IndexPath{index, row}] = rowRect;
            }
            y += section.rowHeights[row];
        }
    }

    // Off-screen cells are pooled before new ones are asked for, so the data source can reuse them
    // in this same pass.
    for (auto it = _visibleCells.begin(); it != _visibleCells.end();) {
        if (needed.count(it->first)) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        enqueue(it->second);
        it = _visibleCells.erase(it);
    }
    // A cell already on screen only moves. A null cell from the data source leaves the row empty
    // until a later pass asks again. The selection and editing state are set before
    // willDisplayCell sees the cell.
    for (const auto& [indexPath, rect] : needed) {
        auto existing = _visibleCells.find(indexPath);
        if (existing != _visibleCells.end()) {
            existing->second->setFrame(rect);
            continue;
        }
        auto cell = source ? source->cellForRowAtIndexPath(*this, indexPath) : nullptr;
        if (!cell) {
            continue;
        }
        cell->setFrame(rect);
        cell->setSelected(_selected == indexPath, false);
        cell->setEditing(_editing, false);
        if (listener) {
            listener->willDisplayCell(*this, cell, indexPath);
        }
        addSubview(cell);
        _visibleCells[indexPath] = cell;
        cellsAdded = true;
    }

    // Headers leaving the screen are removed but kept in _headerViews for later.
    for (auto it = _visibleHeaders.begin(); it != _visibleHeaders.end();) {
        if (headers.count(it->first)) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        it = _visibleHeaders.erase(it);
    }
    for (const auto& [section, rect] : headers) {
        if (auto header = headerViewForSection(section)) {
            header->setFrame(rect);
            // A header is added again whenever new cells were added, so it stays in front of the
            // rows.
            if (header->superview().get() != this || cellsAdded) {
                addSubview(header);  // in front of the rows
            }
            _visibleHeaders[section] = header;
        }
    }
    if (_tableHeaderView) {
        _tableHeaderView->setFrame(Rect(0, 0, frame().width(), _tableHeaderView->frame().height()));
    }
    if (_tableFooterView) {
        // The footer view is pinned to the end of the content.
        double top = contentSize().height - _tableFooterView->frame().height();
        _tableFooterView->setFrame(Rect(0, top, frame().width(), _tableFooterView->frame().height()));
    }
    if (_backgroundView) {
        // Follows the content offset, so the background stays still on screen while the rows
        // scroll.
        _backgroundView->setFrame(Rect(contentOffset().x, contentOffset().y, frame().width(), frame().height()));
    }
    _tiling = false;
}

// Only a size change marks the counts stale, because row and header widths come from the frame; a
// move does not.
void TableView::setFrame(const Rect& frame) {
    bool resized = frame.size != this->frame().size;
    ScrollView::setFrame(frame);
    if (resized) {
        _needsReload = true;
    }
}

void TableView::layoutSubviews() { tile(); }

// Lays out any pending changes first, so the queries below answer for what will be shown.
void TableView::tileIfNeeded() {
    if (_needsReload) {
        setNeedsLayout();
    }
    if (needsLayout()) {
        layoutIfNeeded();
    }
}

void TableView::contentOffsetDidChange() { tile(); }

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
    tileIfNeeded();
    auto found = _visibleCells.find(indexPath);
    return found == _visibleCells.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    tileIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& [indexPath, cell] : _visibleCells) {
        cells.push_back(cell);
    }
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    tileIfNeeded();
    std::vector<IndexPath> paths;
    for (const auto& [indexPath, cell] : _visibleCells) {
        paths.push_back(indexPath);
    }
    return paths;
}

std::map<int, std::shared_ptr<View>> TableView::visibleHeaderViews() {
    tileIfNeeded();
    return _visibleHeaders;
}

// Finds only visible cells. It does not tile first.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [indexPath, visible] : _visibleCells) {
        if (visible.get() == &cell) {
            return indexPath;
        }
    }
    return std::nullopt;
}

// With a row at y 300, 44 high, in a 400-point frame, Middle gives 322 - 200 = 122 and Bottom
// gives 344 - 400 = -56. The result is then clamped between the minimum and maximum offsets.
void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool animated) {
    if (!isValid(indexPath)) {
        return;
    }
    Rect rect = rectForRowAtIndexPath(indexPath);
    if (position == ScrollPosition::None) {
        scrollRectToVisible(rect, animated);
        return;
    }
    double y = position == ScrollPosition::Top      ? rect.minY()
               : position == ScrollPosition::Middle ? rect.midY() - frame().height() / 2
                                                    : rect.maxY() - frame().height();
    Point minimum = minimumContentOffset();
    Point maximum = maximumContentOffset();
    setContentOffset(Point{contentOffset().x, std::clamp(y, minimum.y, maximum.y)}, animated);
}

// Passing no index path clears the current selection. An invalid path is ignored. Unlike a tap,
// the delegate is not told.
void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                                     ScrollPosition position) {
    if (!indexPath) {
        if (_selected) {
            deselectRowAtIndexPath(*_selected, animated);
        }
        return;
    }
    if (!isValid(*indexPath)) {
        return;
    }
    if (_selected && *_selected != *indexPath) {
        deselectRowAtIndexPath(*_selected, animated);
    }
    _selected = indexPath;
    if (auto found = _visibleCells.find(*indexPath); found != _visibleCells.end()) {
        found->second->setSelected(true, animated);
    }
    if (position != ScrollPosition::None) {
        scrollToRowAtIndexPath(*indexPath, position, animated);
    }
}

// Clears the stored selection only if it matches, but updates a visible cell either way.
void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    if (_selected == indexPath) {
        _selected.reset();
    }
    if (auto found = _visibleCells.find(indexPath); found != _visibleCells.end()) {
        found->second->setSelected(false, animated);
    }
}

// Each of these row and section edits answers by reloading the whole table.
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>&, RowAnimation) { reloadData(); }
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>&, RowAnimation) { reloadData(); }
void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>&, RowAnimation) { reloadData(); }
void TableView::insertSections(const std::vector<int>&, RowAnimation) { reloadData(); }
void TableView::deleteSections(const std::vector<int>&, RowAnimation) { reloadData(); }
void TableView::reloadSections(const std::vector<int>&, RowAnimation) { reloadData(); }

// An invalid path gives false. With selection off, the tap counts but changes nothing.
// willSelectRowAtIndexPath may redirect the tap or cancel it by returning none. Tapping the
// selected row again skips the deselect and calls didSelectRowAtIndexPath again.
bool TableView::tapRowAtIndexPath(const IndexPath& indexPath) {
    MainThread::check("TableView::tapRowAtIndexPath");
    if (!isValid(indexPath)) {
        return false;
    }
    if (!_allowsSelection) {
        return true;
    }
    auto keep = weak_from_this().lock();
    auto listener = delegate();
    std::optional<IndexPath> target = listener ? listener->willSelectRowAtIndexPath(*this, indexPath) : indexPath;
    if (!target || !isValid(*target)) {
        return true;
    }
    if (_selected && *_selected != *target) {
        IndexPath previous = *_selected;
        deselectRowAtIndexPath(previous, false);
        if (listener) {
            listener->didDeselectRowAtIndexPath(*this, previous);
        }
    }
    selectRowAtIndexPath(target, false, ScrollPosition::None);
    if (listener) {
        listener->didSelectRowAtIndexPath(*this, *target);
    }
    return true;
}

// A control accessory gets TouchUpInside if it is enabled, and a detail disclosure button goes to
// the delegate; any other tap counts as a row tap. A row that is not on screen gives false.
bool TableView::tapAccessoryAtIndexPath(const IndexPath& indexPath) {
    auto cell = cellForRowAtIndexPath(indexPath);
    if (!cell) {
        return false;
    }
    if (auto control = std::dynamic_pointer_cast<Control>(cell->accessoryView())) {
        if (control->isEnabled()) {
            control->sendActionsForControlEvents(ControlEvents::TouchUpInside);
        }
        return true;
    }
    if (cell->accessoryType() == TableViewCell::AccessoryType::DetailDisclosureButton) {
        if (auto listener = delegate()) {
            listener->accessoryButtonTappedForRowWithIndexPath(*this, indexPath);
        }
        return true;
    }
    return tapRowAtIndexPath(indexPath);
}

// The data source must allow editing the row, and a delegate, if there is one, must report the
// Delete style. The table removes no row itself; commitEditingStyle is left to make any change.
bool TableView::deleteRowAtIndexPath(const IndexPath& indexPath) {
    if (!isValid(indexPath)) {
        return false;
    }
    auto source = dataSource();
    auto listener = delegate();
    if (!source || !source->canEditRowAtIndexPath(*this, indexPath)) {
        return false;
    }
    if (listener && listener->editingStyleForRowAtIndexPath(*this, indexPath) != TableViewCell::EditingStyle::Delete) {
        return false;
    }
    source->commitEditingStyle(*this, TableViewCell::EditingStyle::Delete, indexPath);
    return true;
}

}  // namespace platform
