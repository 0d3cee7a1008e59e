#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

namespace platform {

class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;

// A list of rows in sections. The table asks its data source for the cells of
// the rows that are visible — worked out from its frame, content offset and
// the rows' heights — and only for those; cells that scroll out of view wait
// under their reuse identifier to be handed out again.
class TableView : public ScrollView {
public:
    enum class Style { Plain, Grouped };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class RowAnimation { Fade, Right, Left, Top, Bottom, None, Middle };
    enum class SeparatorStyle { None, SingleLine, SingleLineEtched };

    explicit TableView(const Rect& frame, Style style = Style::Plain);

    Style style() const { return _style; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return _dataSource.lock(); }
    void setDataSource(const std::shared_ptr<TableViewDataSource>& dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<TableViewDelegate>& delegate);

    double rowHeight() const { return _rowHeight; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return _sectionHeaderHeight; }
    void setSectionHeaderHeight(double height) { _sectionHeaderHeight = height; }
    double sectionFooterHeight() const { return _sectionFooterHeight; }
    void setSectionFooterHeight(double height) { _sectionFooterHeight = height; }
    const std::optional<Color>& separatorColor() const { return _separatorColor; }
    void setSeparatorColor(const Color& color) { _separatorColor = color; }
    SeparatorStyle separatorStyle() const { return _separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style) { _separatorStyle = style; }
    std::shared_ptr<View> backgroundView() const { return _backgroundView; }
    void setBackgroundView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableHeaderView() const { return _tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return _tableFooterView; }
    void setTableFooterView(std::shared_ptr<View> view);
    bool allowsSelection() const { return _allowsSelection; }
    void setAllowsSelection(bool allows) { _allowsSelection = allows; }
    bool isEditing() const { return _editing; }
    void setEditing(bool editing, bool animated = false);

    // Reading the data anew: counts at once, cells at the next layout.
    void reloadData();
    int numberOfSections();
    int numberOfRowsInSection(int section);
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    // The cells on screen now (laid out first if the table asked for it).
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // The section header views on screen, by section.
    std::map<int, std::shared_ptr<View>> visibleHeaderViews();
    std::string titleOfSection(int section);

    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForHeaderInSection(int section);
    Rect rectForSection(int section);
    void scrollToRowAtIndexPath(const IndexPath& indexPath, ScrollPosition position, bool animated);

    std::optional<IndexPath> indexPathForSelectedRow() const { return _selected; }
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated, ScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    // Changes to rows and sections; the table reads its data anew.
    void beginUpdates() {}
    void endUpdates() {}
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, RowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, RowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, RowAnimation animation);
    void insertSections(const std::vector<int>& sections, RowAnimation animation);
    void deleteSections(const std::vector<int>& sections, RowAnimation animation);
    void reloadSections(const std::vector<int>& sections, RowAnimation animation);

    // A finger on a row, as the platform handles it: will-select, the old row
    // deselected, the new one selected, did-select. Answers whether the row
    // was there to tap.
    bool tapRowAtIndexPath(const IndexPath& indexPath);
    // The accessory: the detail disclosure button tells the delegate, an
    // accessory control gets the touch, anything else is a tap on the row.
    bool tapAccessoryAtIndexPath(const IndexPath& indexPath);
    // Swipe and confirm delete.
    bool deleteRowAtIndexPath(const IndexPath& indexPath);

    // Default heights of headers and footers, for the delegate's defaults.
    double defaultHeightForHeaderInSection(int section);
    double defaultHeightForFooterInSection(int section);

    void setFrame(const Rect& frame) override;
    void layoutSubviews() override;
    std::string kindName() const override { return "table"; }

protected:
    void contentOffsetDidChange() override;

private:
    struct Section {
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowHeights;
        double top = 0;  // where the header starts
    };

    void readCounts();
    void ensureCounts();
    void tile();
    void tileIfNeeded();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    std::shared_ptr<View> headerViewForSection(int section);
    bool isValid(const IndexPath& indexPath);

    Style _style;
    std::weak_ptr<TableViewDataSource> _dataSource;
    double _rowHeight = 44;
    double _sectionHeaderHeight;
    double _sectionFooterHeight;
    std::optional<Color> _separatorColor;
    SeparatorStyle _separatorStyle = SeparatorStyle::SingleLine;
    std::shared_ptr<View> _backgroundView;
    std::shared_ptr<View> _tableHeaderView;
    std::shared_ptr<View> _tableFooterView;
    bool _allowsSelection = true;
    bool _editing = false;

    bool _needsReload = true;
    bool _tiling = false;
    std::vector<Section> _sections;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> _visibleCells;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> _reusableCells;
    std::map<int, std::shared_ptr<View>> _headerViews;  // made for the current data
    std::map<int, std::shared_ptr<View>> _visibleHeaders;
    std::optional<IndexPath> _selected;
};

}  // namespace platform
