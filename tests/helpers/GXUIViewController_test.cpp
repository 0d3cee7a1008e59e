/*
 * Checks GXUIViewController as a screen: the loading box with its spinner and label, the network
 * activity indicator tied to it, page-view tracking with a prefix and escaped paths, tasks given
 * as member pointers, a parent held without ownership, and defines copied when the screen is made.
 * Layout is checked on a screen placed in a visible window and settled, and tracking is read back
 * from the tracker's store.
 */
#include "helpers/GXUIViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/Window.h"
#include "tracker/GANTracker.h"
#include "tracker/TrackerHit.h"
#include "tracker/TrackerStore.h"

using namespace platform;

namespace {

// Each operation records its call, writing a missing argument as "none", so the dispatch of tasks
// can be read back in order.
class TaskScreen : public GXUIViewController {
public:
    using GXUIViewController::GXUIViewController;

    void reload() { calls.push_back("reload"); }
    void open(const Value& object) { calls.push_back("open " + describe(object)); }
    void compare(const Value& first, const Value& second) {
        calls.push_back("compare " + describe(first) + " " + describe(second));
    }
    static std::string describe(const Value& value) { return value.isNone() ? "none" : value.string(); }

    std::vector<std::string> calls;
};

// A separate screen class whose operation must not run on a TaskScreen.
class OtherScreen : public GXUIViewController {
public:
    void reload() { ++reloads; }
    int reloads = 0;
};

}  // namespace

class GXUIViewControllerTest : public ScreenTest {
protected:
    // Makes the screen the root of a visible window and settles it, so its view is loaded and laid
    // out; the window is kept in a member so it outlives the call.
    std::shared_ptr<GXUIViewController> showScreen() {
        auto screen = std::make_shared<GXUIViewController>(true);
        window = std::make_shared<Window>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        Interaction::settle();
        return screen;
    }
    // Counts the direct subviews that are 120 × 120, the loading box's size, to tell how many
    // boxes are shown.
    static int boxesIn(View& view) {
        int boxes = 0;
        for (const auto& subview : view.subviews()) {
            boxes += subview->frame().size == Size{120, 120} ? 1 : 0;
        }
        return boxes;
    }

    std::shared_ptr<Window> window;
};

TEST_F(GXUIViewControllerTest, ShowingTheLoadingBoxTwiceShowsOneBox) {
    auto screen = showScreen();
    screen->showLoadingIndicators();
    // A second show while a box is up adds no second box.
    screen->showLoadingIndicators();
    Interaction::settle();

    EXPECT_TRUE(Application::sharedApplication()->isNetworkActivityIndicatorVisible());
    EXPECT_EQ(boxesIn(*screen->view()), 1);
    auto box = screen->loadingIndicatorBackground();
    ASSERT_TRUE(box);
    // Centred in the defines' 320 × 367 content area.
    EXPECT_EQ(box->frame(), Rect(100, 123.5, 120, 120));
    EXPECT_EQ(box->backgroundColor(), Color(0, 0, 0, 0.8));
    EXPECT_EQ(box->cornerRadius(), 10);
    // The 20 × 20 spinner is centred across the 120-wide box, (120 − 20) / 2 = 50, and sits 30
    // below its top.
    EXPECT_EQ(screen->spinner()->frame(), Rect(50, 30, 20, 20));
    EXPECT_TRUE(screen->spinner()->isAnimating());
    EXPECT_EQ(screen->spinner()->activityIndicatorViewStyle(), ActivityIndicatorView::Style::White);
    auto label = screen->loadingLabel();
    EXPECT_EQ(label->font(), Font::boldSystemFontOfSize(16));
    EXPECT_EQ(label->textColor(), Color::whiteColor());
    EXPECT_GT(label->frame().width(), 0) << "sized to its text";
    EXPECT_EQ(label->frame().x(), (120 - label->frame().width()) / 2);
    // The label's top lands at 60, the box's vertical middle: half the label's height plus the
    // centring offset (120 − height) / 2.
    EXPECT_EQ(label->frame().y(), label->frame().height() / 2 + (120 - label->frame().height()) / 2);
    EXPECT_EQ(ScreenText::describe(), "spinner\nlabel \"Loading...\"\n");

    // Hiding removes the box, the spinner and the label and turns the indicator off, and a later
    // show builds a fresh box.
    screen->hideLoadingIndicators();
    Interaction::settle();
    EXPECT_FALSE(Application::sharedApplication()->isNetworkActivityIndicatorVisible());
    EXPECT_EQ(boxesIn(*screen->view()), 0);
    EXPECT_FALSE(screen->spinner());
    EXPECT_EQ(ScreenText::describe(), "");

    screen->showLoadingIndicators();
    EXPECT_EQ(boxesIn(*screen->view()), 1) << "a box can be shown again";
}

TEST_F(GXUIViewControllerTest, HidingWithoutABoxTurnsTheIndicatorOff) {
    auto screen = showScreen();
    Application::sharedApplication()->setNetworkActivityIndicatorVisible(true);
    // Hiding with no box shown still turns off an indicator that was turned on elsewhere.
    screen->hideLoadingIndicators();
    EXPECT_FALSE(Application::sharedApplication()->isNetworkActivityIndicatorVisible());
}

TEST_F(GXUIViewControllerTest, TheLoadingTextIsTranslated) {
    Localization::setLanguage("nb");
    auto screen = showScreen();
    screen->showLoadingIndicators();
    EXPECT_EQ(screen->loadingLabel()->text(), "Laster...");
}

TEST_F(GXUIViewControllerTest, PageViewsCarryThePrefixAndAnEscapedPath) {
    auto tracker = GANTracker::sharedTracker();
    tracker->startTrackerWithAccountID("UA-TEST-1", 0, {});
    auto screen = std::make_shared<GXUIViewController>();
    // This path is stored as given, because no prefix has been set yet.
    screen->trackPageviewWithString("/splash/Blog");
    screen->setPagetrackingPrefix("/splash");
    // After the prefix is set it is put in front of each path; spaces, "<", ">" and "%" are
    // escaped, while "?", "&" and "=" in the query stay as written.
    screen->trackPageviewWithString("/Blog/id/7 - Fjord <ferje> 100%");
    screen->trackPageviewWithString("/Været?side=2&vis=alt");
    tracker->stopTracker();

    auto store = TrackerStore::open(GANTracker::storePath());
    ASSERT_TRUE(store);
    std::vector<std::string> paths;
    for (const auto& hit : store->oldestHits(10)) {
        paths.push_back(hit.path);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/splash/Blog", "/splash/Blog/id/7%20-%20Fjord%20%3Cferje%3E%20100%25",
                                               "/splash/V%C3%A6ret?side=2&vis=alt"}));
}

TEST_F(GXUIViewControllerTest, ARefusedPageViewIsLogged) {
    // With the tracker stopped, the page view is refused and logged once, in a line starting
    // "Feil: " that carries code 1.
    GANTracker::sharedTracker()->stopTracker();
    LogCapture log;
    auto screen = std::make_shared<GXUIViewController>();
    screen->trackPageviewWithString("/splash");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Feil: ", 0), 0u) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("Code=1"), std::string::npos) << "not started: " << log.lines()[0];
}

TEST_F(GXUIViewControllerTest, TasksRunTheScreensOwnOperationsWithTheirObjects) {
    auto screen = std::make_shared<TaskScreen>();
    // setTask runs the member operation at once on this screen and passes up to two objects;
    // missing ones arrive as none.
    screen->setTask(&TaskScreen::reload);
    screen->setTask(&TaskScreen::open, Value("story"));
    screen->setTask(&TaskScreen::open);
    screen->setTask(&TaskScreen::compare, Value(1), Value(2));
    screen->setTask(&TaskScreen::compare, Value("only"));
    EXPECT_EQ(screen->calls,
              (std::vector<std::string>{"reload", "open story", "open none", "compare 1 2", "compare only none"}));

    // An operation of another screen class is not this screen's to run.
    screen->setTask(&OtherScreen::reload);
    EXPECT_EQ(screen->calls.size(), 5u);
}

TEST_F(GXUIViewControllerTest, TheParentIsNotOwned) {
    auto parent = std::make_shared<ViewController>();
    // The constructor's flag makes this screen a root, while a default-made screen is not one;
    // resetting the last shared pointer to the parent leaves parent() empty.
    auto child = std::make_shared<GXUIViewController>(parent, true);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_TRUE(child->isRoot());
    EXPECT_FALSE(GXUIViewController().isRoot());
    parent.reset();
    EXPECT_FALSE(child->parent());
}

TEST_F(GXUIViewControllerTest, TheDefinesAreCopiedWhenTheScreenIsMade) {
    // This screen is made before the defines are rewritten, so it keeps the width of 320 it copied
    // then, while a screen made after the reload sees 200.
    auto screen = std::make_shared<GXUIViewController>();
    {
        TemporaryPackage package(home);
        package.write("defines", Value{{"frame", Value{{"width", 200}, {"height", 100}}}});
        GXDefines::sharedGXDefines()->reloadDefinesForTesting();
        EXPECT_EQ(std::make_shared<GXUIViewController>()->defines()["frame"]["width"].integer(), 200);
    }
    EXPECT_EQ(screen->defines()["frame"]["width"].integer(), 320);
}
