/*
 * Drives the sample application through launch, scrolling, pull-to-refresh, pushing a story, tabs
 * under More, customising, language, backgrounding and a switch, checking each step against the
 * text dump of the screen and the delegate's event log. The fixture launches a fresh
 * SampleDelegate as the shared application's delegate before each test, so every test starts on
 * the News tab with its first rows laid out. Most checks compare ScreenText::describe output
 * exactly, so any change to the dump's line layout or to the sample's titles and rows shows up
 * here.
 */
#include "SampleApplication.h"

#include <gtest/gtest.h>

#include "ToolkitFixture.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/MoreListController.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewFinder.h"

using namespace platform;

class SampleApplicationTest : public ToolkitTest {
protected:
    // The base set-up runs first so the toolkit is ready before launch; settle runs after launch
    // so each test starts from a screen with no pending work, which the first test confirms by
    // finding nothing left for the run loop.
    void SetUp() override {
        ToolkitTest::SetUp();
        app = std::make_shared<sample::SampleDelegate>();
        Application::sharedApplication()->launch(app);
        Interaction::settle();
    }
    std::shared_ptr<TableView> storyTable() { return app->stories->tableView(); }
    // Builds the expected dump lines for rows first through last, inclusive: odd rows read
    // "Sport", even rows "Weather", each ending with the disclosure mark. For example, rows(1, 2)
    // gives Story 1 "Sport" then Story 2 "Weather", and first greater than last gives an empty
    // string.
    static std::string rows(int first, int last) {
        std::string text;
        for (int row = first; row <= last; ++row) {
            text += "    row \"Story " + std::to_string(row) + "\" \"" + (row % 2 == 1 ? "Sport" : "Weather") +
                    "\" >\n";
        }
        return text;
    }

    // Kept by the fixture so tests can read the delegate's stories, tabs, settings and events
    // after each interaction.
    std::shared_ptr<sample::SampleDelegate> app;
};

TEST_F(SampleApplicationTest, StartsOnTheFirstTabWithTheRowsThatFit) {
    // 480 less the status bar (20), the navigation bar (44) and the tab bar
    // (49) leaves 367 points: nine rows of 44, the ninth cut.
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"News\"\n"
              "  right \"Refresh\"\n"
              "table plain\n"
              "  section\n" +
                  rows(1, 9) + "tab bar: [News] | Settings | Live | Blog | More\n");
    EXPECT_EQ(app->stories->cellsAsked, 9) << "cells are asked only for visible rows";
    EXPECT_EQ(app->events, (std::vector<std::string>{"launch", "did become active"}));
    EXPECT_FALSE(RunLoop::main().runOnce(0)) << "a screen at rest asks for no more layout";
}

TEST_F(SampleApplicationTest, ScrollingShowsLaterRowsAndReusesCells) {
    // Dragging up 200 points moves rows 1 to 4 (0 to 176) out of view and leaves row 5 (176 to
    // 220) partly visible. The bottom edge is 200 + 367 = 567, inside row 13 (528 to 572), so rows
    // 5 to 13 remain on screen.
    Interaction::dragUp(storyTable(), 200);
    EXPECT_EQ(storyTable()->contentOffset().y, 200);
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"News\"\n"
              "  right \"Refresh\"\n"
              "table plain\n"
              "  section\n" +
                  rows(5, 13) + "tab bar: [News] | Settings | Live | Blog | More\n");
    // The nine cells asked for at launch plus four new rows, 10 to 13, make thirteen.
    EXPECT_EQ(app->stories->cellsAsked, 13);
    EXPECT_LE(storyTable()->subviews().size(), 10u) << "rows scrolled away give their cells back";

    Interaction::dragUp(storyTable(), 2000);
    // The 30 rows are 1320 points tall, so the farthest offset is 1320 − 367 = 953 rather than
    // 2000.
    EXPECT_EQ(storyTable()->contentOffset().y, 30 * 44 - 367) << "let go past the end, it settles at the end";
}

TEST_F(SampleApplicationTest, PullingDownRefreshesAndTheAlertIsAnswered) {
    // The pull threshold lies between 64 and 65 points: a 64-point pull triggers nothing, while 65
    // triggers exactly one refresh.
    Interaction::dragDown(storyTable(), 64);
    EXPECT_EQ(app->stories->refreshes, 0);
    Interaction::dragDown(storyTable(), 65);
    EXPECT_EQ(app->stories->refreshes, 1);
    EXPECT_EQ(storyTable()->contentOffset().y, 0) << "the list springs back";
    std::string screen = ScreenText::describe();
    EXPECT_NE(screen.find("tab bar: [News] | Settings | Live | Blog | More\n"
                          "alert \"Refreshed\": \"Nothing new.\" [OK]\n"),
              std::string::npos)
        << screen;

    // The alert has only an OK button, so pressing a title it lacks answers false and leaves the
    // alert in place.
    EXPECT_FALSE(Interaction::pressAlertButton("Cancel"));
    EXPECT_TRUE(Interaction::pressAlertButton("OK"));
    EXPECT_EQ(app->stories->pressed, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(ScreenText::describe().find("alert"), std::string::npos);
}

TEST_F(SampleApplicationTest, ARowPushesItsScreenAndBackReleasesIt) {
    // Story 2 pushes its detail screen, a grouped table whose back button carries the list's
    // title.
    ASSERT_TRUE(Interaction::tapRowWithText("Story 2"));
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"Story 2\"\n"
              "  back \"Stories\"\n"
              "table grouped\n"
              "  section \"Text\"\n"
              "    row \"Paragraph 1\"\n"
              "    row \"Paragraph 2\"\n"
              "  section \"Related\"\n"
              "    row \"More from Story 2\"\n"
              "tab bar: [News] | Settings | Live | Blog | More\n");
    // lastPushed is a weak reference. Its expiry after going back shows that the navigation stack
    // held the only strong one.
    ASSERT_FALSE(app->stories->lastPushed.expired());

    ASSERT_TRUE(Interaction::tapBackButton());
    EXPECT_TRUE(app->stories->lastPushed.expired()) << "a popped screen nobody holds is gone";
    std::string screen = ScreenText::describe();
    // rfind at position 0 acts as a prefix check: the dump must begin with the News bar.
    EXPECT_EQ(screen.rfind("navigation bar \"News\"\n", 0), 0u) << screen;
    EXPECT_EQ(screen.find("[selected]"), std::string::npos) << "the list clears its selection when it shows again";
}

TEST_F(SampleApplicationTest, TabsUnderMoreAndCustomising) {
    // The delegate refuses the tab whose controller has this title. selectTab still reports the
    // tap as made, but the selection stays on the first tab.
    app->refusedTab = "SettingsTab";
    EXPECT_TRUE(Interaction::selectTab("Settings"));
    EXPECT_EQ(app->tabs->selectedIndex(), 0) << "the delegate refused it";

    // While the More list shows, selectedIndex answers NotFound and the selected controller is the
    // More navigation controller itself.
    ASSERT_TRUE(Interaction::selectTab("More"));
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"More\"\n"
              "  right \"Edit\"\n"
              "table plain\n"
              "  section\n"
              "    row \"Weather\" >\n"
              "    row \"About\" >\n"
              "tab bar: News | Settings | Live | Blog | [More]\n");
    EXPECT_EQ(app->tabs->selectedIndex(), TabBarController::NotFound);
    EXPECT_EQ(app->tabs->selectedViewController(), app->tabs->moreNavigationController());

    // Weather is the fifth controller, index 4, reached through More, so its back button is titled
    // More.
    ASSERT_TRUE(Interaction::selectMoreRow("Weather"));
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"Weather\"\n"
              "  back \"More\"\n"
              "label \"This is Weather\"\n"
              "tab bar: News | Settings | Live | Blog | [More]\n");
    EXPECT_EQ(app->tabs->selectedIndex(), 4);
    EXPECT_EQ(app->tabs->selectedViewController()->title(), "WeatherTab");

    // Going back to the More list and pressing Edit opens the customising sheet: one icon and
    // title per tab, with About shown by its label alone.
    ASSERT_TRUE(Interaction::tapNavigationBarButton("More"));
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Edit"));
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"Configure\"\n"
              "  right \"Done\"\n"
              "label \"Drag the icons to organize tabs.\"\n"
              "image tab_News.png\n"
              "label \"News\"\n"
              "image tab_Settings.png\n"
              "label \"Settings\"\n"
              "image tab_Live.png\n"
              "label \"Live\"\n"
              "image tab_Blog.png\n"
              "label \"Blog\"\n"
              "image tab_Weather.png\n"
              "label \"Weather\"\n"
              "label \"About\"\n"
              "tab bar: News | Settings | Live | Blog | [More]\n");
    // Four tiles to a row, each with its tab's icon centred above its title.
    const std::vector<std::pair<std::string, Point>> tiles = {
        {"News", {42, 129}},  {"Settings", {120, 129}}, {"Live", {198, 129}},
        {"Blog", {276, 129}}, {"Weather", {42, 209}},
    };
    // Tiles sit 78 points apart across (42, 120, 198, 276) and 80 apart down (129 to 209), so
    // Weather, the fifth, starts the second row. About is not in the list because it shows no
    // icon.
    for (const auto& [title, iconCentre] : tiles) {
        auto label = ViewFinder::viewWithText(title, app->tabs->customizingView());
        // The icon is searched for within the label's superview. A missing label gives a null
        // search root instead of a dereference, and the ASSERT then names the title.
        auto icon = ViewFinder::firstViewOfClass<ImageView>(label ? label->superview() : nullptr);
        ASSERT_TRUE(label && icon) << title;
        ASSERT_TRUE(icon->image()) << title;
        EXPECT_EQ(icon->image()->name(), "tab_" + title + ".png");
        Rect iconFrame = icon->frameInWindow();
        Rect titleFrame = label->frameInWindow();
        EXPECT_EQ(iconFrame.size, (Size{30, 30})) << title;
        EXPECT_EQ((Point{iconFrame.midX(), iconFrame.midY()}), iconCentre) << title;
        EXPECT_EQ(titleFrame.midX(), iconFrame.midX()) << title;
        EXPECT_GE(titleFrame.y(), iconFrame.maxY()) << title << ": the title under its icon";
    }
    // Moving index 4 (Weather) to index 1 shifts Settings, Live and Blog one place right, so Blog
    // falls under More beside About. Done then ends customising and returns to the More list.
    ASSERT_TRUE(app->tabs->moveViewController(4, 1));
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Done"));
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"More\"\n"
              "  right \"Edit\"\n"
              "table plain\n"
              "  section\n"
              "    row \"Blog\" >\n"
              "    row \"About\" >\n"
              "tab bar: News | Weather | Settings | Live | [More]\n");
    // The refused Settings tab logs only its should-select event. The last event lists the full
    // new order, including the tabs under More.
    EXPECT_EQ(app->events,
              (std::vector<std::string>{
                  "launch", "did become active", "should select SettingsTab", "should select More", "did select More",
                  "will begin customizing",
                  "will end customizing changed NewsTab,WeatherTab,SettingsTab,LiveTab,BlogTab,AboutTab"}));

    // Weather is now the root of its own tab, so its bar has no back button.
    ASSERT_TRUE(Interaction::selectTab("Weather"));
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"Weather\"\n"
              "label \"This is Weather\"\n"
              "tab bar: News | [Weather] | Settings | Live | More\n");
}

// The toolkit's own texts follow the reader's language as the application's do.
class SampleApplicationInNorwegianTest : public SampleApplicationTest {
protected:
    // The language is set before the base set-up launches the application, so the toolkit's own
    // titles are Norwegian from the start. Tab titles supplied by the sample stay as written.
    void SetUp() override {
        Localization::setLanguage("nb");
        SampleApplicationTest::SetUp();
    }
    // The language goes back to the environment's only after the base teardown, so later tests are
    // not affected.
    void TearDown() override {
        SampleApplicationTest::TearDown();
        Localization::useLanguageFromEnvironment();
    }
};

TEST_F(SampleApplicationInNorwegianTest, TheMoreListAndTheCustomisingSheetSpeakNorwegian) {
    // Only the dump from the tab bar line onward is compared.
    EXPECT_EQ(ScreenText::describe().substr(ScreenText::describe().find("tab bar:")),
              "tab bar: [News] | Settings | Live | Blog | Mer\n");
    ASSERT_TRUE(Interaction::selectTab("Mer"));
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"Mer\"\n"
              "  right \"Rediger\"\n"
              "table plain\n"
              "  section\n"
              "    row \"Weather\" >\n"
              "    row \"About\" >\n"
              "tab bar: News | Settings | Live | Blog | [Mer]\n");
    ASSERT_TRUE(Interaction::selectMoreRow("Weather"));
    EXPECT_NE(ScreenText::describe().find("  back \"Mer\"\n"), std::string::npos) << ScreenText::describe();
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Mer"));
    // The Edit button carries its Norwegian title, so tapping by the English title finds nothing.
    EXPECT_FALSE(Interaction::tapNavigationBarButton("Edit"));
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Rediger"));
    std::string sheet = ScreenText::describe();
    // Only the sheet's header, up to the first icon, is compared; the tile layout is checked in
    // the English test.
    EXPECT_EQ(sheet.substr(0, sheet.find("image tab_News.png")),
              "navigation bar \"Konfigurer\"\n"
              "  right \"Ferdig\"\n"
              "label \"Dra symbolene for å ordne fanene.\"\n");
    ASSERT_TRUE(Interaction::tapNavigationBarButton("Ferdig"));
    EXPECT_FALSE(app->tabs->isCustomizing());
}

TEST_F(SampleApplicationTest, BackgroundAndBack) {
    // Launch events are cleared so the log holds only the round trip.
    app->events.clear();
    int foregroundNotifications = 0;
    // A shared_ptr<int> serves as the observer token. The callback counts foreground notifications
    // through a captured reference to the local counter.
    auto observer = std::make_shared<int>();
    NotificationCenter::defaultCenter().addObserver(observer, Application::WillEnterForegroundNotification,
                                                    [&](const Notification&) { ++foregroundNotifications; });
    Date before = Clock::now();
    // The application goes to the background for 1801 seconds; the test clock moving by exactly
    // that amount shows the time passes on the simulated clock.
    Interaction::sendToBackground(1801);
    EXPECT_EQ(Clock::now().timeIntervalSinceDate(before), 1801);
    EXPECT_EQ(app->events, (std::vector<std::string>{"will resign active", "did enter background",
                                                     "will enter foreground", "did become active"}));
    EXPECT_EQ(foregroundNotifications, 1);
    EXPECT_EQ(Application::sharedApplication()->applicationState(), ApplicationState::Active);
}

TEST_F(SampleApplicationTest, TheSwitchTurnsWhenTapped) {
    ASSERT_TRUE(Interaction::selectTab("Settings"));
    EXPECT_EQ(ScreenText::describe(),
              "navigation bar \"Settings\"\n"
              "label \"Notifications\"\n"
              "switch off\n"
              "tab bar: News | [Settings] | Live | Blog | More\n");
    // The switch starts off, as the dump shows, so one tap must turn it on.
    ASSERT_TRUE(Interaction::tap(app->settings->toggle));
    EXPECT_TRUE(app->settings->toggle->isOn());
}
