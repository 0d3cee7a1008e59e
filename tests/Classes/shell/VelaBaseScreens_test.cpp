/*
 * Checks the behaviour shared by the base screen classes. Showing one stores its tab's index under
 * activeTab in the user defaults. A tab's first screen gets the logo button and the header view on
 * its navigation bar, while a pushed screen keeps its back button, and bar buttons set by the
 * creator are left in place. The home button asks the application delegate only when that delegate
 * is a home-page delegate, and the installed navigation bar drawing tints bars. Small subclasses
 * give each base class a title, and the fixture builds the window and tab bar and undoes the
 * drawing after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/shell/VelaNavigationBarDrawing.h"
#include "ShellFixture.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "screens/TableRefreshViewController.h"
#include "screens/VelaBaseTableViewController.h"
#include "screens/VelaBaseViewController.h"
#include "screens/VelaHomePageDelegate.h"
#include "screens/VelaLogoHelper.h"

using namespace platform;

namespace {

// The three screen subclasses only set a title, so each base class is exercised with its own
// behaviour unchanged.
class PlainScreen : public VelaBaseViewController {
public:
    explicit PlainScreen(const std::string& title) { setTitle(title); }
};

class ListScreen : public VelaBaseTableViewController {
public:
    explicit ListScreen(const std::string& title) { setTitle(title); }
};

class RefreshScreen : public TableRefreshViewController {
public:
    explicit RefreshScreen(const std::string& title) { setTitle(title); }
};

// Stands in for the Live screen: a screen of the platform, not a base screen.
class LiveScreen : public ViewController {
public:
    LiveScreen() { setTitle("Live"); }
};

// Counts calls. It is both an application delegate and a home-page delegate, and only such a
// delegate is expected to be asked for the home page.
class HomePageDelegate : public ApplicationDelegate, public VelaHomePageDelegate {
public:
    void showAndRefreshHomePage() override { ++homePagesShown; }
    int homePagesShown = 0;
};

// A 100 by 25 button with a title, used as the header view so that it shows up by its title as the
// right bar item.
std::shared_ptr<Button> weatherHeader() {
    auto header = std::make_shared<Button>();
    header->setFrame(Rect(0, 0, 100, 25));
    header->setTitle("7° Oslo", ControlState::Normal);
    return header;
}

}  // namespace

class VelaBaseScreensTest : public ShellTest {
protected:
    // The navigation bar drawing is installed globally, so it is uninstalled here to stop one
    // test's look from reaching the next. The window is released before the base fixture tears
    // down.
    void TearDown() override {
        VelaNavigationBarDrawing::uninstall();
        window.reset();
        ShellTest::TearDown();
    }

    // Seven tabs: four in the bar, three under More.
    void showTabs() {
        // The order sets the indices 0 to 6, so Blog, Weather and About, at 4, 5 and 6, are the
        // three listed under More.
        roots = {std::make_shared<PlainScreen>("Tip us"),  std::make_shared<ListScreen>("More Apps"),
                 std::make_shared<RefreshScreen>("Video"), std::make_shared<LiveScreen>(),
                 std::make_shared<RefreshScreen>("Blog"),  std::make_shared<PlainScreen>("Weather"),
                 std::make_shared<ListScreen>("About")};
        std::vector<std::shared_ptr<ViewController>> navigations;
        for (const auto& root : roots) {
            auto navigation = std::make_shared<NavigationController>(root);
            // Each tab item carries its root's title, which is the name Interaction::selectTab
            // looks the tab up by.
            navigation->setTabBarItem(std::make_shared<TabBarItem>(root->title(), nullptr, 0));
            navigations.push_back(navigation);
        }
        tabs = std::make_shared<TabBarController>();
        tabs->setViewControllers(navigations);
        show(tabs);
    }
    void show(const std::shared_ptr<ViewController>& root) {
        window = std::make_shared<Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Settling lets showing and appearance finish before a test reads the screen or the stored
        // defaults.
        Interaction::settle();
    }
    // What a new process would read.
    std::optional<std::int64_t> storedActiveTab() const {
        home.restart();
        Value stored = UserDefaults::standardUserDefaults()->objectForKey("activeTab");
        // A missing key, or any stored value that is not an integer, gives nullopt.
        return stored.isInteger() ? std::optional<std::int64_t>(stored.integer()) : std::nullopt;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<TabBarController> tabs;
    std::vector<std::shared_ptr<ViewController>> roots;
};

// Live is a plain platform screen, so selecting it writes nothing and leaves the 1 stored by More
// Apps. Each base screen writes its own index: Video 2, More Apps 1, Tip us 0.
TEST_F(VelaBaseScreensTest, EveryBaseScreenStoresItsTabsIndexWhenShown) {
    showTabs();
    EXPECT_EQ(storedActiveTab(), 0) << "the first tab's screen, shown at start";

    struct Case {
        const char* select;
        std::int64_t stored;
    };
    for (const Case& c : {Case{"Video", 2}, Case{"More Apps", 1}, Case{"Live", 1}, Case{"Tip us", 0}}) {
        ASSERT_TRUE(Interaction::selectTab(c.select)) << c.select;
        EXPECT_EQ(storedActiveTab(), c.stored) << c.select;
    }
}

// Opening the More list after Video leaves Video's 2 in place. A screen opened from the More list
// stores its index in the full list of seven, 5 for Weather and 6 for About, not a place in the
// bar.
TEST_F(VelaBaseScreensTest, AScreenUnderMoreStoresItsIndexAndTheMoreListStoresNothing) {
    showTabs();
    ASSERT_TRUE(Interaction::selectTab("Video"));
    ASSERT_TRUE(Interaction::selectTab("More"));
    EXPECT_EQ(storedActiveTab(), 2) << "the More list is no base screen";
    ASSERT_TRUE(Interaction::selectMoreRow("Weather"));
    EXPECT_EQ(storedActiveTab(), 5);
    ASSERT_TRUE(Interaction::tapBackButton());
    ASSERT_TRUE(Interaction::selectMoreRow("About"));
    EXPECT_EQ(storedActiveTab(), 6);
}

TEST_F(VelaBaseScreensTest, AScreenOutsideATabBarStoresNothing) {
    // The 4 stored beforehand survives because a screen that is not inside a tab bar has no index
    // to write.
    UserDefaults::standardUserDefaults()->setInteger(4, "activeTab");
    show(std::make_shared<NavigationController>(std::make_shared<PlainScreen>("Alone")));
    EXPECT_EQ(storedActiveTab(), 4);
}

// The first screen of a navigation stack gets the logo on the left and its header view on the
// right.
TEST_F(VelaBaseScreensTest, ATabsFirstScreenGetsTheLogoAndTheHeaderView) {
    auto root = std::make_shared<PlainScreen>("News");
    root->setHeaderView(weatherHeader());
    show(std::make_shared<NavigationController>(root));
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"News\"\n"
              "  left image:velamorvik_navlogo.png\n"
              "  right \"7° Oslo\"\n");
}

// A screen pushed second keeps the back button on the left but still shows its header on the
// right. Going back gives the first screen its logo again.
TEST_F(VelaBaseScreensTest, AScreenPushedSecondKeepsTheBackButton) {
    auto root = std::make_shared<ListScreen>("Blog");
    auto navigation = std::make_shared<NavigationController>(root);
    show(navigation);
    auto story = std::make_shared<PlainScreen>("Story");
    story->setHeaderView(weatherHeader());
    navigation->pushViewController(story, false);
    Interaction::settle();
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"Story\"\n"
              "  back \"Blog\"\n"
              "  right \"7° Oslo\"\n");

    ASSERT_TRUE(Interaction::tapBackButton());
    EXPECT_THAT(ScreenText::describe(), ::testing::StartsWith("navigation bar \"Blog\"\n"
                                                              "  left image:velamorvik_navlogo.png\n"
                                                              "table plain\n"));
}

// Left and right items set before showing are not replaced by the logo or the header view.
TEST_F(VelaBaseScreensTest, ButtonsSetByTheCreatorStay) {
    auto root = std::make_shared<RefreshScreen>("Video");
    root->setHeaderView(weatherHeader());
    root->navigationItem()->setLeftBarButtonItem(
        std::make_shared<BarButtonItem>("Edit", BarButtonItem::Style::Bordered, TargetAction()));
    root->navigationItem()->setRightBarButtonItem(
        std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::Refresh, TargetAction()));
    show(std::make_shared<NavigationController>(root));
    EXPECT_THAT(ScreenText::describe(), ::testing::StartsWith("navigation bar \"Video\"\n"
                                                              "  left \"Edit\"\n"
                                                              "  right \"Refresh\"\n"
                                                              "table plain\n"));
}

TEST_F(VelaBaseScreensTest, TheHomeButtonAsksTheApplicationForTheHomePage) {
    // The home button is a 44 by 44 custom view whose logo image is shifted 9 points to the left
    // by its edge insets.
    auto item = VelaLogoHelper::createHomeButton();
    auto button = std::dynamic_pointer_cast<Button>(item->customView());
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->imageForState(ControlState::Normal));
    EXPECT_EQ(button->imageForState(ControlState::Normal)->name(), "velamorvik_navlogo.png");
    EXPECT_EQ(button->imageEdgeInsets(), (EdgeInsets{0, -9, 0, 0}));
    EXPECT_EQ(button->bounds(), Rect(0, 0, 44, 44));

    auto delegate = std::make_shared<HomePageDelegate>();
    Application::sharedApplication()->setDelegate(delegate);
    // The toolkit's navigation bar does not hold its items' views, so the
    // finger is the control's own touch.
    button->tapped();
    EXPECT_EQ(delegate->homePagesShown, 1);

    // With a plain application delegate, and then with no delegate, a tap reaches nobody, so the
    // count stays at 1.
    Application::sharedApplication()->setDelegate(std::make_shared<ApplicationDelegate>());
    button->tapped();
    Application::sharedApplication()->setDelegate(nullptr);
    button->tapped();
    EXPECT_EQ(delegate->homePagesShown, 1) << "an application without a home page is not asked";
}

TEST_F(VelaBaseScreensTest, InstalledDrawingGivesEveryBarTheApplicationsLook) {
    // Installing a second time is part of the test, so the look checked below is the one a double
    // install gives.
    VelaNavigationBarDrawing::install();
    VelaNavigationBarDrawing::install();
    show(std::make_shared<NavigationController>(std::make_shared<LiveScreen>()));
    auto bar = std::dynamic_pointer_cast<NavigationController>(window->rootViewController())->navigationBar();
    // The package's application plist: 0, 51, 102 at alpha 0.9.
    ASSERT_TRUE(bar->tintColor());
    // The expected tint is the plist's 0, 51 and 102 divided by 255, which gives 0, 0.2 and 0.4,
    // with alpha 0.9.
    EXPECT_EQ(*bar->tintColor(), Color(0, 0.2, 0.4, 0.9));
    ASSERT_FALSE(bar->drawnImages().empty());
    EXPECT_EQ(bar->drawnImages()[0].name, "bg_navbar.png");

    // Once uninstalled, a newly drawn bar gets no tint, which shows the drawing no longer applies.
    VelaNavigationBarDrawing::uninstall();
    EXPECT_FALSE(VelaNavigationBarDrawing::isInstalled());
    auto plain = std::make_shared<NavigationBar>();
    plain->displayIfNeeded();
    EXPECT_FALSE(plain->tintColor()) << "the toolkit's own drawing leaves the tint alone";
}
