/*
 * Checks the table that describes each tab. Identifiers and push codes must each be unique and
 * must map back to their entry. A launched application must build one navigation controller per
 * entry, in table order, carrying the entry's identifier, localised title, icon and tint, with the
 * application as navigation delegate. A second launch test checks that the Live tab's view is
 * loaded only when it is first asked for.
 */
#include "Classes/shell/VelaTabTable.h"

#include <gtest/gtest.h>

#include <set>

#include "Classes/shell/PushDestination.h"
#include "Classes/shell/velaMorvikAppDelegate.h"
#include "Classes/live/LiveStreamRootViewController.h"
#include "LaunchedApplication.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Color.h"

using namespace platform;

TEST(VelaTabTableTest, EachTabAndEachPushCodeIsNamedOnce) {
    std::set<std::string> identifiers;
    std::set<std::string> codes;
    for (const TabDescription& tab : VelaTabTable::tabs()) {
        EXPECT_TRUE(identifiers.insert(tab.identifier).second) << tab.identifier;
        // The lookup must return the table's own entry, so its address is compared rather than its
        // contents.
        EXPECT_EQ(VelaTabTable::tabWithIdentifier(tab.identifier), &tab);
        EXPECT_TRUE(tab.makeRootScreen) << tab.identifier << " can be built";
        // An empty push code means the tab has no code. Any other code must lead back through
        // PushDestination to this tab's identifier.
        if (!tab.pushCode.empty()) {
            EXPECT_TRUE(codes.insert(tab.pushCode).second) << tab.pushCode;
            EXPECT_EQ(PushDestination::navigationControllerTitleForDestination(tab.pushCode), tab.identifier);
        }
    }
    // An unknown identifier finds no entry, and an empty push code falls back to the article tab.
    EXPECT_EQ(VelaTabTable::tabWithIdentifier("statsNavigationController"), nullptr);
    EXPECT_EQ(VelaTabTable::identifierForPushCode(""), VelaTabTable::articleTab);
}

class TabTableLaunchTest : public LaunchedApplicationTest {};

// Whatever the table holds is what the application builds: a new entry
// needs nothing else to appear, titled, iconed and tinted as described.
TEST_F(TabTableLaunchTest, EveryTabIsBuiltAsItsDescriptionSays) {
    launch();
    const auto& table = VelaTabTable::tabs();
    auto built = app->navigationControllersInDefaultOrder();
    ASSERT_EQ(built.size(), table.size());
    for (std::size_t index = 0; index < table.size(); ++index) {
        const TabDescription& tab = table[index];
        const auto& navigation = built[index];
        SCOPED_TRACE(tab.identifier);
        EXPECT_EQ(navigation->title(), tab.identifier);
        EXPECT_EQ(navigation->tabBarItem()->title(), localizedString(tab.title));
        EXPECT_TRUE(navigation->tabBarItem()->image());
        // Tinting is per entry, so a bar has a tint exactly when its description says it should.
        EXPECT_EQ(navigation->navigationBar()->tintColor().has_value(), tab.tinted);
        ASSERT_FALSE(navigation->viewControllers().empty());
        EXPECT_EQ(navigation->delegate(), app);
    }
    // The tab bar shows exactly the table's tabs, with none added and none dropped.
    EXPECT_EQ(tabIdentifiers().size(), table.size());
}

// A launch builds the views of the screens on show only; the Live tab's is
// made, on its white ground, when the reader opens the tab.
TEST_F(TabTableLaunchTest, TheLiveTabBuildsItsViewWhenItIsOpened) {
    launch();
    auto live = app->view3();
    ASSERT_TRUE(live);
    EXPECT_FALSE(live->isViewLoaded()) << "the Live tab was not opened";
    // Until the view is loaded there is no background image view. Reading view() loads it and
    // gives it a white background, after which the image view exists.
    ASSERT_FALSE(live->backgroundImageView());
    EXPECT_EQ(live->view()->backgroundColor(), Color::whiteColor());
    ASSERT_TRUE(live->backgroundImageView()) << "the screen's own view, under the white ground";
}
