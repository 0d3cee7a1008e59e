/*
 * Exercises view controllers in navigation stacks, modal presentation, rotation, tab bars with a
 * More list, and navigation bar layout, checking the order of callbacks against one shared event
 * log. Recording is a screen that appends "<name> <event>" for each lifecycle call, and
 * NavigationRecorder appends the navigation delegate's show calls to the same log, so one vector
 * shows how the two interleave. ScreensTest builds a navigation controller over screen A, and
 * show() puts it in a window and clears the log. TabsTest builds seven tabs, each a navigation
 * stack over a Recording. Frames are checked in window coordinates on a 320 by 480 screen unless a
 * test sets a different height.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ToolkitFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationControllerDelegate.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

using EventLog = std::vector<std::string>;

class Recording : public ViewController {
public:
    // Holds a reference to the log, so the log must outlive every Recording. The title comes from
    // the name, so bars, tab items and delegate messages show it.
    Recording(std::string name, EventLog& log) : _name(std::move(name)), _log(log) { setTitle(_name); }
    void loadView() override {
        _log.push_back(_name + " load view");
        // The base loadView still runs after logging, so the screen gets its view.
        ViewController::loadView();
    }
    void viewDidLoad() override { _log.push_back(_name + " did load"); }
    void viewWillAppear(bool) override { _log.push_back(_name + " will appear"); }
    void viewDidAppear(bool) override { _log.push_back(_name + " did appear"); }
    void viewWillDisappear(bool) override { _log.push_back(_name + " will disappear"); }
    void viewDidDisappear(bool) override { _log.push_back(_name + " did disappear"); }
    void viewDidUnload() override { _log.push_back(_name + " did unload"); }
    // Portrait is always allowed; other orientations are allowed only while rotates is set.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) override {
        return orientation == InterfaceOrientation::Portrait || rotates;
    }
    void didRotateFromInterfaceOrientation(InterfaceOrientation) override { _log.push_back(_name + " rotated"); }
    bool rotates = false;

private:
    std::string _name;
    EventLog& _log;
};

class NavigationRecorder : public NavigationControllerDelegate {
public:
    explicit NavigationRecorder(EventLog& log) : _log(log) {}
    // Logs by the shown screen's title, which Recording sets from its name.
    void willShowViewController(NavigationController&, const std::shared_ptr<ViewController>& shown, bool) override {
        _log.push_back("will show " + shown->title());
    }
    void didShowViewController(NavigationController&, const std::shared_ptr<ViewController>& shown, bool) override {
        _log.push_back("did show " + shown->title());
    }

private:
    EventLog& _log;
};

}  // namespace

class ScreensTest : public ToolkitTest {
protected:
    // Screen A becomes the root, but nothing is in a window yet, so its view is not loaded until a
    // test shows it.
    void SetUp() override {
        ToolkitTest::SetUp();
        window = std::make_shared<Window>();
        first = std::make_shared<Recording>("A", log);
        navigation = std::make_shared<NavigationController>(first);
        recorder = std::make_shared<NavigationRecorder>(log);
        navigation->setDelegate(recorder);
    }
    // Clearing the log after showing leaves only the events caused by the test's own steps.
    void show() {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        log.clear();
    }
    // The log is declared before the pointers that hold Recordings, so it is destroyed after them
    // and their references stay valid during teardown.
    EventLog log;
    std::shared_ptr<Window> window;
    std::shared_ptr<Recording> first;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<NavigationRecorder> recorder;
};

TEST_F(ScreensTest, AScreenLoadsItsViewOnFirstUseAndAppearsWithItsWindow) {
    EXPECT_FALSE(first->isViewLoaded());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    EXPECT_EQ(log,
              (EventLog{"A load view", "A did load", "will show A", "A will appear", "A did appear", "did show A"}));
    // 480 less the status bar (20) and navigation bar (44) leaves 416 points, starting at y 64.
    EXPECT_EQ(first->view()->frameInWindow(), Rect(0, 64, 320, 416)) << "below the status and navigation bars";
}

TEST_F(ScreensTest, PushAndPopInThePlatformsOrder) {
    show();
    auto second = std::make_shared<Recording>("B", log);
    // B's view loads between A's will-disappear and B's will-appear. The delegate's will-show
    // comes first and did-show last.
    navigation->pushViewController(second, true);
    EXPECT_EQ(log, (EventLog{"will show B", "A will disappear", "B load view", "B did load", "B will appear",
                             "A did disappear", "B did appear", "did show B"}));
    EXPECT_EQ(second->navigationController(), navigation);
    EXPECT_EQ(second->parentViewController(), navigation);

    log.clear();
    std::weak_ptr<ViewController> popped = second;
    // Dropping the test's own pointer leaves the stack as the only owner. The pointer returned by
    // pop keeps the screen alive only until the end of the comparison.
    second.reset();
    EXPECT_EQ(navigation->popViewControllerAnimated(true).get(), popped.lock().get());
    EXPECT_EQ(log, (EventLog{"will show A", "B will disappear", "A will appear", "B did disappear", "A did appear",
                             "did show A"}));
    EXPECT_TRUE(popped.expired()) << "nothing else held the popped screen";
    // With only the root left, pop answers null and the root stays on the stack.
    EXPECT_EQ(navigation->popViewControllerAnimated(true), nullptr) << "the root stays";
}

TEST_F(ScreensTest, BackButtonsAreTitledAfterThePreviousScreen) {
    show();
    auto second = std::make_shared<ViewController>();
    second->setTitle("Second");
    struct Case {
        std::string previousTitle;
        std::string previousBackItem;
        std::string expected;
    };
    // A title alone gives the back button that title, a back item on the previous screen overrides
    // it, and having neither gives "Back". The same second screen is pushed and popped each round,
    // and first's back item is reset every time, to null when none is wanted.
    for (const auto& [title, backItem, expected] :
         std::vector<Case>{{"Blog", "", "Blog"}, {"Blog", "Categories", "Categories"}, {"", "", "Back"}}) {
        first->setTitle(title);
        first->navigationItem()->setBackBarButtonItem(
            backItem.empty() ? nullptr
                             : std::make_shared<BarButtonItem>(backItem, BarButtonItem::Style::Plain, TargetAction()));
        navigation->pushViewController(second, false);
        EXPECT_TRUE(navigation->navigationBar()->showsBackButton());
        EXPECT_EQ(navigation->navigationBar()->backButtonTitle(), expected) << title << "/" << backItem;
        navigation->popViewControllerAnimated(false);
    }
    navigation->pushViewController(second, false);
    // Setting a left item after the push still takes the back button's place.
    second->navigationItem()->setLeftBarButtonItem(
        std::make_shared<BarButtonItem>("Home", BarButtonItem::Style::Plain, TargetAction()));
    EXPECT_FALSE(navigation->navigationBar()->showsBackButton()) << "a left button takes the back button's place";
}

TEST_F(ScreensTest, PopToRootAnswersThePoppedScreens) {
    show();
    auto second = std::make_shared<Recording>("B", log);
    auto third = std::make_shared<Recording>("C", log);
    navigation->pushViewController(second, false);
    navigation->pushViewController(third, false);
    log.clear();
    // popToRoot answers the removed screens from bottom to top. Only the top one, C, gets
    // disappear calls; B gets none.
    auto popped = navigation->popToRootViewControllerAnimated(false);
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{second, third}));
    EXPECT_EQ(log, (EventLog{"will show A", "C will disappear", "A will appear", "C did disappear", "A did appear",
                             "did show A"}))
        << "screens in between are not shown on the way";
    EXPECT_EQ(second->parentViewController(), nullptr);
}

TEST_F(ScreensTest, MemoryWarningsUnloadViewsThatAreNotShown) {
    show();
    auto second = std::make_shared<Recording>("B", log);
    navigation->pushViewController(second, false);
    log.clear();
    // Only A, hidden under B, unloads its view; B is on screen and keeps its own.
    Interaction::receiveMemoryWarning();
    EXPECT_EQ(log, (EventLog{"A did unload"}));
    EXPECT_FALSE(first->isViewLoaded());
    EXPECT_TRUE(second->isViewLoaded());
    log.clear();
    navigation->popViewControllerAnimated(false);
    // Popping back to A loads its view again before it appears, in the same order as a first push.
    EXPECT_EQ(log, (EventLog{"will show A", "B will disappear", "A load view", "A did load", "A will appear",
                             "B did disappear", "A did appear", "did show A"}));
}

TEST_F(ScreensTest, APoppedScreenLivesUntilTheWorkItStartedHasEnded) {
    show();
    std::weak_ptr<ViewController> watched;
    {
        // The timer's closure captures busy by value, so once the block ends and the screen is
        // popped, the timer is its only owner.
        auto busy = std::make_shared<ViewController>();
        // The work keeps its screen, as a download with a strong reference would.
        Timer::scheduledTimer(5, false, [busy](Timer&) { busy->setTitle("done"); });
        navigation->pushViewController(busy, false);
        watched = busy;
    }
    navigation->popViewControllerAnimated(false);
    // Settling does not reach the timer's five-second fire date, so the screen is still held.
    Interaction::settle();
    EXPECT_FALSE(watched.expired()) << "the work still holds it";
    // Advancing the clock by five seconds makes the timer due, and one pass of the main loop fires
    // it.
    Clock::advance(5);
    RunLoop::main().runOnce(0);
    EXPECT_TRUE(watched.expired()) << "released once the work has ended";
}

TEST_F(ScreensTest, ModalScreensCoverTheWindowUntilDismissed) {
    show();
    auto modal = std::make_shared<Recording>("M", log);
    auto label = std::make_shared<Label>(Rect(10, 10, 100, 20));
    label->setText("Compose");
    modal->view()->addSubview(label);
    log.clear();
    // A and M get interleaved disappear and appear calls. No navigation delegate calls are logged
    // for a modal.
    first->presentModalViewController(modal, true);
    EXPECT_EQ(log, (EventLog{"A will disappear", "M will appear", "A did disappear", "M did appear"}));
    EXPECT_EQ(first->modalViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), first);
    // The modal covers the whole window, so its label is the only line in the dump.
    EXPECT_EQ(ScreenText::describe(), "label \"Compose\"\n");

    log.clear();
    modal->dismissModalViewControllerAnimated(true);
    EXPECT_EQ(log, (EventLog{"M will disappear", "A will appear", "M did disappear", "A did appear"}));
    EXPECT_EQ(first->modalViewController(), nullptr);
    // A's view has no content of its own, so after dismissal only its bar is written.
    EXPECT_EQ(ScreenText::describe(), "navigation bar \"A\"\n");
}

TEST_F(ScreensTest, TurningTheDeviceTurnsScreensThatAllowIt) {
    show();
    int notifications = 0;
    auto observer = std::make_shared<int>();
    NotificationCenter::defaultCenter().addObserver(observer, Device::OrientationDidChangeNotification,
                                                    [&](const Notification&) { ++notifications; });
    // Orientation notifications are not yet being generated, so this rotation posts none. A does
    // not allow landscape, so it stays portrait.
    Interaction::rotate(DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(notifications, 0) << "only while notifications are being generated";
    EXPECT_EQ(first->interfaceOrientation(), InterfaceOrientation::Portrait);

    Device::currentDevice()->beginGeneratingDeviceOrientationNotifications();
    first->rotates = true;
    // Rotating to Portrait while already portrait, then to LandscapeRight, posts two notifications
    // but logs only one rotation. A LandscapeRight device gives a LandscapeLeft interface.
    Interaction::rotate(DeviceOrientation::Portrait);
    Interaction::rotate(DeviceOrientation::LandscapeRight);
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(first->interfaceOrientation(), InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(log, (EventLog{"A rotated"}));
}

TEST_F(ScreensTest, TitlesReachTheNavigationAndTabItems) {
    auto screen = std::make_shared<ViewController>();
    // The item is fetched before the title is set, and that same item then carries the title. A
    // replacement item's own title, Clips, is also overwritten by the next setTitle.
    auto item = screen->tabBarItem();
    screen->setTitle("Video");
    EXPECT_EQ(screen->navigationItem()->title(), "Video");
    EXPECT_EQ(item->title(), "Video");
    screen->setTabBarItem(std::make_shared<TabBarItem>("Clips", nullptr, 2));
    screen->setTitle("videoNavigationController");
    EXPECT_EQ(screen->tabBarItem()->title(), "videoNavigationController");
}

class TabsTest : public ToolkitTest {
protected:
    // Each of the seven tabs is a navigation controller whose root is a Recording and whose tab
    // item share the same name.
    void SetUp() override {
        ToolkitTest::SetUp();
        window = std::make_shared<Window>();
        tabs = std::make_shared<TabBarController>();
        std::vector<std::shared_ptr<ViewController>> controllers;
        for (const char* name : {"One", "Two", "Three", "Four", "Five", "Six", "Seven"}) {
            auto root = std::make_shared<Recording>(name, log);
            auto stack = std::make_shared<NavigationController>(root);
            stack->setTabBarItem(std::make_shared<TabBarItem>(name, nullptr, 0));
            controllers.push_back(stack);
        }
        tabs->setViewControllers(controllers);
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        log.clear();
    }
    // Indexes the full controller list, including those under More, and answers null if that
    // controller is not a NavigationController.
    std::shared_ptr<NavigationController> tab(int index) {
        return std::dynamic_pointer_cast<NavigationController>(tabs->viewControllers()[index]);
    }
    EventLog log;
    std::shared_ptr<Window> window;
    std::shared_ptr<TabBarController> tabs;
};

TEST_F(TabsTest, TheFirstFourAndMore) {
    // With seven controllers, four go on the bar and three go under More, which is the fifth bar
    // item.
    EXPECT_TRUE(tabs->showsMore());
    EXPECT_EQ(tabs->barViewControllers().size(), 4u);
    EXPECT_EQ(tabs->moreViewControllers().size(), 3u);
    ASSERT_EQ(tabs->tabBar()->items().size(), 5u);
    EXPECT_EQ(tabs->tabBar()->items()[4]->title(), "More");
    // The 49-point tab bar sits at the bottom: 480 − 49 = 411.
    EXPECT_EQ(tabs->tabBar()->frame(), Rect(0, 411, 320, 49));
}

TEST_F(TabsTest, ATabUnderMoreLendsItsScreensToTheMoreStack) {
    // Index 4 on the bar is More; choosing row Six opens the controller at index 5.
    ASSERT_TRUE(Interaction::selectTab(4));
    ASSERT_TRUE(Interaction::selectMoreRow("Six"));
    auto six = tab(5);
    // root is null when Six's stack is empty, which the next check expects.
    auto root = six->viewControllers().empty() ? nullptr : six->viewControllers().front();
    EXPECT_TRUE(six->viewControllers().empty()) << "lent to the More stack";
    auto more = tabs->moreNavigationController();
    ASSERT_EQ(more->viewControllers().size(), 2u);
    auto lentRoot = more->topViewController();
    EXPECT_EQ(lentRoot->title(), "Six");
    EXPECT_EQ(lentRoot->navigationController(), more);
    EXPECT_EQ(lentRoot->tabBarController(), tabs);
    EXPECT_EQ(tabs->selectedIndex(), 5);

    auto deeper = std::make_shared<Recording>("Six detail", log);
    // Pushed onto the More stack while Six's root is lent to it.
    more->pushViewController(deeper, false);
    // Customising moves the tab into the bar: it gets its whole stack back.
    tabs->beginCustomizingTabBar();
    // Moving Six to index 0 returns both its root and the deeper screen to its own stack, leaves
    // More with only its list, and selects index 0. Four falls under More.
    ASSERT_TRUE(tabs->moveViewController(5, 0));
    tabs->endCustomizingTabBar();
    EXPECT_EQ(tab(0)->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{lentRoot, deeper}));
    EXPECT_EQ(more->viewControllers().size(), 1u);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"Six detail\"\n"
              "  back \"Six\"\n"
              "tab bar: [Six] | One | Two | Three | More\n");
}

TEST_F(TabsTest, TappingTheShownTabReturnsToItsFirstScreen) {
    auto pushed = std::make_shared<Recording>("pushed", log);
    // Tab 0 is already selected, so selecting it again pops its stack to the root.
    tab(0)->pushViewController(pushed, false);
    ASSERT_TRUE(Interaction::selectTab(0));
    EXPECT_EQ(tab(0)->viewControllers().size(), 1u);
}

TEST_F(TabsTest, SwitchingTabsMovesAppearance) {
    ASSERT_TRUE(Interaction::selectTab(2));
    // Three's view loads on first selection, between One's will-disappear and Three's will-appear.
    EXPECT_EQ(log, (EventLog{"One will disappear", "Three load view", "Three did load", "Three will appear",
                             "One did disappear", "Three did appear"}));
    EXPECT_EQ(tabs->selectedIndex(), 2);
    // 480 less 20, 44 and 49 gives 367 points of height.
    EXPECT_EQ(tab(2)->topViewController()->view()->frameInWindow(), Rect(0, 64, 320, 367));
}

TEST_F(TabsTest, AScreenThatHidesTheBottomBarGetsTheWholeHeight) {
    auto full = std::make_shared<ViewController>();
    // While a screen with this flag is on top, the tab bar is hidden and the screen gets 480 − 64
    // = 416 points.
    full->setHidesBottomBarWhenPushed(true);
    tab(0)->pushViewController(full, false);
    Interaction::settle();
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_EQ(full->view()->frameInWindow(), Rect(0, 64, 320, 416));
    tab(0)->popViewControllerAnimated(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
}

TEST_F(TabsTest, ATallScreenGivesScreensMoreRoom) {
    // A 568-point screen leaves 568 − 64 = 504 points below the bars.
    Screen::mainScreen()->setHeight(568);
    auto tall = std::make_shared<Window>();
    auto root = std::make_shared<ViewController>();
    tall->setRootViewController(std::make_shared<NavigationController>(root));
    tall->makeKeyAndVisible();
    EXPECT_EQ(root->view()->frameInWindow(), Rect(0, 64, 320, 504));
}

namespace {
// Restyles the More list's rows while its own data source still decides them.
class Restyled : public TableViewDataSource {
public:
    // Holds the list's own source weakly, so the wrapper does not keep it alive.
    explicit Restyled(const std::shared_ptr<TableViewDataSource>& original) : _original(original) {}
    int numberOfRowsInSection(TableView& table, int section) override {
        auto original = _original.lock();
        // Reports no rows once the original source is gone.
        return original ? original->numberOfRowsInSection(table, section) : 0;
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
        // The original builds its cell first so its text can be reused, with an exclamation mark
        // added, in a new Value1 cell.
        auto old = _original.lock()->cellForRowAtIndexPath(table, indexPath);
        auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Value1, "MoreCell");
        auto label = std::make_shared<Label>(Rect(48, 0, 270, 46));
        label->setText(old->textLabel()->text() + "!");
        cell->contentView()->addSubview(label);
        // The disclosure accessory keeps the ">" mark on each row in the dump.
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        return cell;
    }

private:
    std::weak_ptr<TableViewDataSource> _original;
};
}  // namespace

TEST_F(TabsTest, TheMoreListsDataSourceCanBeWrapped) {
    // The first controller on the More stack is its list, a TableViewController.
    auto list = std::dynamic_pointer_cast<TableViewController>(
        tabs->moreNavigationController()->viewControllers().front());
    ASSERT_TRUE(list);
    auto wrapper = std::make_shared<Restyled>(list->tableView()->dataSource());
    list->tableView()->setDataSource(wrapper);
    ASSERT_TRUE(Interaction::selectTab("More"));
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"More\"\n"
              "  right \"Edit\"\n"
              "table plain\n"
              "  section\n"
              "    row \"Five!\" >\n"
              "    row \"Six!\" >\n"
              "    row \"Seven!\" >\n"
              "tab bar: One | Two | Three | Four | [More]\n");
    // The row is found by its new text; Seven is index 6.
    ASSERT_TRUE(Interaction::selectMoreRow("Seven!"));
    EXPECT_EQ(tabs->selectedIndex(), 6) << "choosing still goes through the list's own delegate";
}

TEST_F(ScreensTest, ButtonsOfTheApplicationsOwnInTheNavigationBar) {
    show();
    auto logo = std::make_shared<Image>(30, 20, std::vector<std::uint8_t>(30 * 20 * 4, 255));
    logo->setName("velamorvik_navlogo.png");
    // A custom 44 by 44 button showing the logo image, counting its taps.
    auto home = Button::buttonWithType(Button::Type::Custom);
    home->setImage(logo, ControlState::Normal);
    home->setBounds(Rect(0, 0, 44, 44));
    int homeTaps = 0;
    home->addTarget(TargetAction::block([&](const std::shared_ptr<Object>&) { ++homeTaps; }),
                    ControlEvents::TouchUpInside);
    auto header = std::make_shared<Label>(Rect(0, 0, 100, 25));
    header->setText("12°");
    // Set after the screen is shown, as a screen does in its viewWillAppear.
    first->navigationItem()->setLeftBarButtonItem(std::make_shared<BarButtonItem>(home));
    first->navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(header));
    // A button showing an image is named "image:" plus the image name, and a custom view is named
    // by its kind, "label".
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"A\"\n"
              "  left image:velamorvik_navlogo.png\n"
              "  right label\n");
    // The left item sits at x 5, the bar's margin, and y 20, the bar's top, filling its 44-point
    // height. The 100 by 25 label ends 5 points from the right edge, 320 − 5 − 100 = 215, and is
    // centred vertically, 20 + (44 − 25) / 2 = 29.5.
    EXPECT_EQ(home->frameInWindow(), Rect(5, 20, 44, 44));
    EXPECT_EQ(header->frameInWindow(), Rect(215, 29.5, 100, 25));
    ASSERT_TRUE(Interaction::tapNavigationBarButton("image:velamorvik_navlogo.png"));
    EXPECT_EQ(homeTaps, 1);
}

// A title view or a button's own view that changes its size after the bar laid
// it out is placed again: the title centred both ways, the right button against
// the right margin.
TEST_F(ScreensTest, ANavigationBarPlacesItsViewsAgainWhenTheyChangeSize) {
    auto title = std::make_shared<Label>(Rect(0, 0, 100, 20));
    title->setText("News");
    auto weather = std::make_shared<Label>(Rect(0, 0, 40, 20));
    first->navigationItem()->setTitleView(title);
    first->navigationItem()->setRightBarButtonItem(std::make_shared<BarButtonItem>(weather));
    show();
    Interaction::settle();
    // The 100 by 20 title is centred at x 160 − 50 = 110 and y 20 + 12 = 32. The 40-point weather
    // label sits at 320 − 5 − 40 = 275.
    ASSERT_EQ(title->frameInWindow(), Rect(110, 32, 100, 20));
    ASSERT_EQ(weather->frameInWindow(), Rect(275, 32, 40, 20));

    struct Change {
        const char* what;
        std::function<void()> change;
        Rect title;
        Rect weather;
    };
    // Each change comes with the frames expected after the bar places its views again. For
    // example, an 89 by 23 title centres at x 160 − 44.5 = 115.5 and y 42 − 11.5 = 30.5, and a 200
    // by 30 title at 60 and 27.
    const std::vector<Change> changes = {
        {"a frame of its own at the bar's top left", [&] { title->setFrame(Rect(60, 0, 89, 23)); },
         Rect(115.5, 30.5, 89, 23), Rect(275, 32, 40, 20)},
        {"bounds grown", [&] { title->setBounds(Rect(0, 0, 200, 30)); }, Rect(60, 27, 200, 30), Rect(275, 32, 40, 20)},
        {"sized to fit its text",
         [&] {
             title->setText("Innenriks");
             title->sizeToFit();
         },
         Rect(), Rect(275, 32, 40, 20)},
        {"the right button's view grows", [&] { weather->setFrame(Rect(0, 0, 100, 25)); }, Rect(),
         Rect(215, 29.5, 100, 25)},
    };
    for (const auto& step : changes) {
        step.change();
        // Settling lets the bar place the changed views before their frames are read.
        Interaction::settle();
        Rect placed = title->frameInWindow();
        // An empty Rect skips the exact check for the text-sized title, whose size comes from its
        // font; only its centre is checked then.
        if (step.title.size.width > 0) {
            EXPECT_EQ(placed, step.title) << step.what;
        }
        EXPECT_EQ(placed.midX(), 160) << step.what << ": centred across the bar";
        // 42 is the bar's vertical middle: 20 + 44 / 2.
        EXPECT_EQ(placed.midY(), 42) << step.what << ": centred in the bar's height";
        EXPECT_EQ(weather->frameInWindow(), step.weather) << step.what;
    }
    EXPECT_EQ(title->superview(), navigation->navigationBar()) << "placing again keeps it in the bar";
}
