/*
 * Tests the table view's row geometry, lazy cell requests, cell reuse, selection, accessories,
 * deletion, reloading, header views, grouped style and cell styles. Sections acts as both data
 * source and delegate: it records which index paths were asked for and displayed and logs each
 * selection, accessory and delete event. Its headlines field sets section 0's row count, so
 * deleting or reloading changes the count the table reads. Before each test the fixture wires a
 * fresh Sections into a plain 320 by 367 table in a visible window and settles the run loop, so
 * the first layout has already asked for rows.
 */
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ToolkitFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// Two sections: five headlines of 74 points and forty categories of 45.
class Sections : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSectionsInTableView(TableView&) override { return 2; }
    int numberOfRowsInSection(TableView&, int section) override { return section == 0 ? headlines : 40; }
    std::string titleForHeaderInSection(TableView&, int section) override {
        return section == 0 ? "Headlines" : "Categories";
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        return indexPath.section == 0 ? 74 : 45;
    }
    // A new cell is made only when dequeuing with "Row" returns none, so made counts cells that
    // could not be reused.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
        asked.push_back(indexPath);
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Row");
            ++made;
        }
        cell->textLabel()->setText(indexPath.description());
        cell->setAccessoryType(indexPath.section == 0 ? TableViewCell::AccessoryType::DetailDisclosureButton
                                                      : TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }
    void willDisplayCell(TableView&, const std::shared_ptr<TableViewCell>&, const IndexPath& indexPath) override {
        displayed.push_back(indexPath);
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        events.push_back("will select " + indexPath.description());
        // Returning no index path refuses the selection: tapping 1.3 logs "will select" but no
        // "did select", and 1.2 stays selected.
        if (indexPath == IndexPath{1, 3}) {
            return std::nullopt;
        }
        return indexPath;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        events.push_back("did select " + indexPath.description());
    }
    void didDeselectRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        events.push_back("did deselect " + indexPath.description());
    }
    void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& indexPath) override {
        events.push_back("accessory " + indexPath.description());
    }
    // headlines drops before the table is told, so the section-0 count the table reads after the
    // deletion is already one less, 5 to 4.
    void commitEditingStyle(TableView& table, TableViewCell::EditingStyle style, const IndexPath& indexPath) override {
        events.push_back("delete " + indexPath.description());
        --headlines;
        table.deleteRowsAtIndexPaths({indexPath}, TableView::RowAnimation::Fade);
    }

    int headlines = 5;
    int made = 0;
    std::vector<IndexPath> asked;
    std::vector<IndexPath> displayed;
    std::vector<std::string> events;
};

}  // namespace

class TableViewTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        table = std::make_shared<TableView>(Rect(0, 64, 320, 367), TableView::Style::Plain);
        sections = std::make_shared<Sections>();
        table->setDataSource(sections);
        table->setDelegate(sections);
        window->addSubview(table);
        // Settling lets the first layout run, so the tests see the rows it asked for.
        Interaction::settle();
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
    std::shared_ptr<Sections> sections;
};

TEST_F(TableViewTest, OnlyVisibleRowsAreAskedFor) {
    // Header 22, five rows of 74 (392): the first section alone overfills 367 points.
    EXPECT_EQ(sections->asked, (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}));
    EXPECT_EQ(sections->displayed, sections->asked);
    // 22 + 370 + 22 + 1800 = 2214 points: each section's header plus its rows.
    EXPECT_EQ(table->contentSize().height, 22 + 5 * 74 + 22 + 40 * 45);
    // Row 1.2 starts after section 0 (22 + 370), section 1's header (22) and two 45-point rows
    // (90), at y 504.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 2}), Rect(0, 22 + 370 + 22 + 90, 320, 45));
    EXPECT_EQ(table->cellForRowAtIndexPath({1, 0}), nullptr) << "a row out of view has no cell";
    EXPECT_NE(table->cellForRowAtIndexPath({0, 4}), nullptr);
}

TEST_F(TableViewTest, ScrollingAsksForTheNewRowsAndReusesCells) {
    sections->asked.clear();
    table->setContentOffset(Point{0, 400});
    // Visible 400…767: rows 0.4 (318…392) leaves; section 1 header at 392, rows from 414.
    std::set<IndexPath> expected;
    // Section 1's row r spans 414 + 45r onward; row 7 (729…774) reaches into the 767 limit, row 8
    // starts at 774 and does not.
    for (int row = 0; row <= 7; ++row) {
        expected.insert({1, row});
    }
    EXPECT_EQ(std::set<IndexPath>(sections->asked.begin(), sections->asked.end()), expected);
    // All five section-0 cells left the view and were reused for five of the eight new rows, so
    // only three more were made.
    EXPECT_EQ(sections->made, 5 + 3) << "cells of rows that left are handed out again";
    // Section 0's header scrolled away, leaving only section 1's.
    auto headers = table->visibleHeaderViews();
    ASSERT_EQ(headers.size(), 1u);
    EXPECT_EQ(headers.begin()->first, 1);
}

TEST_F(TableViewTest, TappingRowsSelectsThroughTheDelegate) {
    table->setContentOffset(Point{0, 400});
    ASSERT_TRUE(table->tapRowAtIndexPath({1, 1}));
    ASSERT_TRUE(table->tapRowAtIndexPath({1, 2}));
    ASSERT_TRUE(table->tapRowAtIndexPath({1, 3}));
    // Selecting 1.2 deselects 1.1 between its will-select and did-select, so one row is selected
    // at a time.
    EXPECT_EQ(sections->events, (std::vector<std::string>{"will select 1.1", "did select 1.1", "will select 1.2",
                                                          "did deselect 1.1", "did select 1.2", "will select 1.3"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 2}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({1, 2})->isSelected());
    table->deselectRowAtIndexPath({1, 2}, true);
    EXPECT_FALSE(table->cellForRowAtIndexPath({1, 2})->isSelected());
    // Section 1 has rows 0 through 39, so row 40 cannot be tapped.
    EXPECT_FALSE(table->tapRowAtIndexPath({1, 40})) << "no such row";

    auto label = table->cellForRowAtIndexPath({1, 4})->textLabel();
    // With the label not taking touches, a tap on it goes to the row beneath, selecting 1.4.
    label->setUserInteractionEnabled(false);
    ASSERT_TRUE(Interaction::tap(label)) << "the touch goes through the label to its row";
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 4}));
}

TEST_F(TableViewTest, AccessoriesAndDeleting) {
    ASSERT_TRUE(table->tapAccessoryAtIndexPath({0, 1}));
    EXPECT_EQ(sections->events.back(), "accessory 0.1");
    // Deleting runs through commitEditingStyle, which lowers the row count and removes the row.
    ASSERT_TRUE(table->deleteRowAtIndexPath({0, 0}));
    EXPECT_EQ(sections->events.back(), "delete 0.0");
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);

    auto cell = table->cellForRowAtIndexPath({0, 0});
    auto button = Button::buttonWithType(Button::Type::DetailDisclosure);
    int pressed = 0;
    button->addTarget(TargetAction::block([&](const std::shared_ptr<Object>&) { ++pressed; }),
                      ControlEvents::TouchUpInside);
    // The button's TouchUpInside block counts presses, so tapping the accessory must reach the
    // control.
    cell->setAccessoryView(button);
    ASSERT_TRUE(table->tapAccessoryAtIndexPath({0, 0}));
    EXPECT_EQ(pressed, 1) << "an accessory control gets the touch";
}

TEST_F(TableViewTest, ReloadAsksAgainAndForgetsTheSelection) {
    table->tapRowAtIndexPath({0, 1});
    sections->asked.clear();
    // Section 0 is cut to one row before the reload, so the reload must read the count again.
    sections->headlines = 1;
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 1) << "counts are read at once";
    EXPECT_TRUE(sections->asked.empty()) << "cells wait for the layout";
    // Asking for the visible cells runs the layout, which requests exactly the rows it shows.
    auto cells = table->visibleCells();
    EXPECT_EQ(sections->asked.front(), (IndexPath{0, 0}));
    EXPECT_EQ(sections->asked.size(), cells.size());
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

namespace {
// Returns an empty title for every section and a 30-point header view only for section 1, so
// section 0's header takes no height.
class OwnHeader : public Sections {
public:
    std::string titleForHeaderInSection(TableView&, int) override { return ""; }
    std::shared_ptr<View> viewForHeaderInSection(TableView&, int section) override {
        if (section != 1) {
            return nullptr;
        }
        auto header = std::make_shared<View>(Rect(0, 0, 320, 30));
        auto label = std::make_shared<Label>(Rect(10, 5, 200, 20));
        label->setText("Kategorier");
        header->addSubview(label);
        return header;
    }
};
}  // namespace

TEST_F(TableViewTest, AHeaderViewOfTheDelegatesOwnShowsAtItsHeight) {
    auto own = std::make_shared<OwnHeader>();
    table->setDataSource(own);
    table->setDelegate(own);
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 0);
    // With section 0's header at 0 height, section 1's header sits right after five 74-point rows,
    // at y 370.
    EXPECT_EQ(table->rectForHeaderInSection(1), Rect(0, 370, 320, 30));
    // Scrolling to 300 shows y 300 to 667, which takes in the header at 370.
    table->setContentOffset(Point{0, 300});
    auto headers = table->visibleHeaderViews();
    ASSERT_EQ(headers.count(1), 1u);
    EXPECT_EQ(headers[1]->frame(), Rect(0, 370, 320, 30));
}

TEST_F(TableViewTest, GroupedSectionsAndCellStyles) {
    auto grouped = std::make_shared<TableView>(Rect(0, 0, 320, 400), TableView::Style::Grouped);
    // A grouped table without a data source uses a 10-point header height.
    EXPECT_EQ(grouped->defaultHeightForHeaderInSection(0), 10) << "no data source, no titles";
    TableViewCell subtitle(TableViewCell::Style::Subtitle, "");
    TableViewCell value1(TableViewCell::Style::Value1, "");
    auto plainCell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "");
    TableViewCell& plain = *plainCell;
    EXPECT_NE(subtitle.detailTextLabel(), nullptr);
    EXPECT_NE(value1.detailTextLabel(), nullptr);
    EXPECT_EQ(plain.detailTextLabel(), nullptr);
    subtitle.textLabel()->setText("Title");
    subtitle.detailTextLabel()->setText("Detail");
    EXPECT_EQ(subtitle.visibleTexts(), (std::vector<std::string>{"Title", "Detail"}));

    auto selectedBackground = std::make_shared<View>();
    plain.setSelectedBackgroundView(selectedBackground);
    EXPECT_EQ(selectedBackground->superview(), nullptr);
    plain.setSelected(true, false);
    EXPECT_NE(selectedBackground->superview(), nullptr) << "shown behind the content while selected";
    // Selection style None keeps the selected background out of the cell even while
    // setSelected(true) is called again.
    plain.setSelectionStyle(TableViewCell::SelectionStyle::None);
    plain.setSelected(true, false);
    EXPECT_EQ(selectedBackground->superview(), nullptr);
}

namespace {

// Makes a new cell for every row every time, never asking for one to reuse,
// and remembers each one without keeping it alive.
class FreshCells : public TableViewDataSource {
public:
    // Eight rows of the default height; no reusable cell is ever dequeued.
    int numberOfRowsInSection(TableView&, int) override { return 8; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, const IndexPath& indexPath) override {
        auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Fresh");
        cell->textLabel()->setText(indexPath.description());
        // Only a weak_ptr is kept, so this record never keeps a cell alive; alive() counts those
        // something else still holds.
        made.push_back(cell);
        return cell;
    }
    std::size_t alive() const {
        return std::count_if(made.begin(), made.end(), [](const auto& cell) { return !cell.expired(); });
    }
    std::vector<std::weak_ptr<TableViewCell>> made;
};

}  // namespace

// The reuse pool is bounded: a table reloaded again and again by a data
// source that never takes a cell back holds a bounded number of them.
TEST_F(TableViewTest, ReloadsOfCellsNeverReusedKeepABoundedNumber) {
    auto fresh = std::make_shared<FreshCells>();
    table->setDataSource(fresh);
    // Each of 200 reloads settles, so every pass lays out and asks for fresh cells for the five
    // visible rows, at least 1000 in all.
    for (int reload = 0; reload < 200; ++reload) {
        table->reloadData();
        Interaction::settle();
    }
    ASSERT_GE(fresh->made.size(), 200u * 5);  // five rows of 74 points show
    // Five cells are on screen and the reuse pool may hold at most 64 more, however many cells the
    // reloads made.
    EXPECT_LE(fresh->alive(), 5u + 64u) << "the rows shown and a pool of at most 64";
    // The table still shows row 0.4 after all the reloads.
    EXPECT_NE(table->cellForRowAtIndexPath({0, 4}), nullptr);
}
