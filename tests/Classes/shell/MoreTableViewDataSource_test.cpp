// The platform's More list in the application's colours: the tab bar
// controller wraps the list's own data source, and every row is remade.

#include "Classes/shell/MoreTableViewDataSource.h"

#include <gtest/gtest.h>

#include "Classes/shell/CustomTabBarController.h"
#include "Classes/shell/MoreTableViewCell.h"
#include "LaunchedApplication.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlatformStrings.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"

using namespace platform;

namespace {

class MoreListTest : public LaunchedApplicationTest {
protected:
    // The More list is the first view controller on the More navigation stack; this is null if
    // that controller is not a table view controller.
    std::shared_ptr<TableView> moreTable() {
        auto list = std::dynamic_pointer_cast<TableViewController>(
            app->tabBarController()->moreNavigationController()->viewControllers().front());
        return list ? list->tableView() : nullptr;
    }
};

TEST_F(MoreListTest, EveryTabUnderMoreShowsInTheApplicationsLook) {
    launch();
    ASSERT_TRUE(Interaction::selectTab(platformString("More")));
    settle();
    auto table = moreTable();
    ASSERT_TRUE(table);
    // The tab bar controller replaces the list's data source with the wrapper and keeps the one it
    // replaced as the original.
    auto wrapper = std::dynamic_pointer_cast<MoreTableViewDataSource>(table->dataSource());
    ASSERT_TRUE(wrapper) << "the list's data source is wrapped";
    EXPECT_TRUE(wrapper->originalDataSource());
    ASSERT_EQ(table->numberOfRowsInSection(0), 7);

    // The titles and the icon names are indexed by row in parallel, from row 0 to row 6.
    const char* titles[] = {"Blog", "Tip us", "Weather", "More Apps", "Feedback", "Push-notifications", "About"};
    const char* icons[] = {"tab_blog.png",      "tab_tipsoss.png",          "tab_weather.png",
                           "tab_flereapps.png", "tab_feedback-support.png", "tab_push.png",
                           "tab_info.png"};
    for (int row = 0; row < 7; ++row) {
        // Each row is scrolled to the middle, and the loop settles, before its cell is fetched, so
        // the row has a cell to inspect.
        table->scrollToRowAtIndexPath(IndexPath{0, row}, TableView::ScrollPosition::Middle, false);
        settle();
        auto cell = std::dynamic_pointer_cast<MoreTableViewCell>(table->cellForRowAtIndexPath(IndexPath{0, row}));
        ASSERT_TRUE(cell) << "row " << row;
        EXPECT_EQ(cell->reuseIdentifier(), "MoreCell");
        EXPECT_EQ(cell->titleLabel()->text(), titles[row]);
        // Every styled row places its title at the same frame and its icon in a view tagged 2,
        // with a gradient background image.
        EXPECT_EQ(cell->titleLabel()->frame(), Rect(48, 0, 270, 46));
        ASSERT_TRUE(cell->iconView()->image()) << titles[row];
        EXPECT_EQ(cell->iconView()->image()->name(), icons[row]);
        EXPECT_EQ(cell->iconView()->tag(), 2);
        auto background = std::dynamic_pointer_cast<ImageView>(cell->backgroundView());
        ASSERT_TRUE(background && background->image());
        EXPECT_EQ(background->image()->name(), "gradient_background.png");
        ASSERT_TRUE(cell->selectedBackgroundView());
        // The selected background is the highlight colour (0, 102/255, 204/255) at full opacity.
        EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), Color(0, 102 / 255.0, 204 / 255.0, 1));
        EXPECT_EQ(cell->accessoryType(), TableViewCell::AccessoryType::DisclosureIndicator);
    }
    ASSERT_TRUE(table->separatorColor());
    EXPECT_EQ(*table->separatorColor(), Color(0.733, 0.733, 0.733, 1));

    // The wrapped data source must still let a row open its tab; About leads to the about
    // navigation controller.
    ASSERT_TRUE(Interaction::selectMoreRow("About")) << "a styled row still opens its tab";
    settle();
    EXPECT_EQ(selectedTabIdentifier(), "aboutNavigationController");
}

TEST(MoreTableViewCellTest, WithoutAHighlightColourTheRowKeepsThePlatformsSelection) {
    auto old = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "MoreListCell");
    old->textLabel()->setText("Blog");
    // With an empty dictionary there is no highlight colour, so no selected background view is
    // made. The title is taken from the old cell's text label, and no icon is found.
    MoreTableViewCell cell(TableViewCell::Style::Value1, "MoreCell", old, Value::dictionary());
    EXPECT_FALSE(cell.selectedBackgroundView());
    EXPECT_EQ(cell.titleLabel()->text(), "Blog");
    EXPECT_FALSE(cell.iconView()->image());
    cell.setSelected(true, false);
    // Selecting the cell leaves its text label's background clear.
    EXPECT_EQ(cell.textLabel()->backgroundColor(), Color::clearColor());

    // With no old cell to copy from, the title stays empty.
    MoreTableViewCell empty(TableViewCell::Style::Value1, "MoreCell", nullptr, Value::dictionary());
    EXPECT_EQ(empty.titleLabel()->text(), "");
}

}  // namespace
