/*
 * Shows a StoriesScreen, a TableRefreshViewController with twenty rows, in a new window inside a
 * navigation controller. Each test drags its table with Interaction helpers or the local pull
 * helper, then checks the pull-to-refresh header: position, status and time labels, arrow and
 * spinner, the table's content inset and offset, and how often a reload was asked for. Nothing
 * ends a reload unless the test calls dataSourceDidFinishRefreshing. ShellTest supplies the
 * language and the time zone, and the clock that the time-label checks read.
 */
#include "screens/TableRefreshViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ShellFixture.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "screens/TableRefreshView.h"

using namespace platform;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Reuses a "Story" cell when the table has one, otherwise makes one. Rows are zero-based, so row 0
// is labelled "Story 1".
std::shared_ptr<TableViewCell> storyCell(TableView& table, int row) {
    auto cell = table.dequeueReusableCellWithIdentifier("Story");
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, "Story");
    }
    cell->textLabel()->setText("Story " + std::to_string(row + 1));
    return cell;
}

// Replacements for the release (up), pull (down) and refreshing texts; nullopt keeps the localised
// default.
struct Texts {
    std::optional<std::string> up;
    std::optional<std::string> down;
    std::optional<std::string> refresh;
};

// A list of twenty stories that reloads by pulling.
class StoriesScreen : public TableRefreshViewController {
public:
    explicit StoriesScreen(Texts texts = {}) : _texts(std::move(texts)) { setTitle("Stories"); }

    void viewDidLoad() override {
        TableRefreshViewController::viewDidLoad();
        configureTableRefreshView(tableView(), _texts.up, _texts.down, _texts.refresh);
    }
    int numberOfRowsInSection(TableView&, int) override { return 20; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
        return storyCell(table, indexPath.row);
    }
    // Only counts the request. The screen stays reloading until a test calls
    // dataSourceDidFinishRefreshing.
    void refreshTableViewDataSource() override { ++refreshes; }

    int refreshes = 0;

private:
    Texts _texts;
};

// A data source of the table's own that cannot reload.
class FixedStories : public TableViewDataSource {
public:
    int numberOfRowsInSection(TableView&, int) override { return 20; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
        return storyCell(table, indexPath.row);
    }
};

// A data source of the table's own that can.
class ReloadableStories : public FixedStories, public TableRefreshDataSource {
public:
    // When this is the table's data source, a pull reaches it instead of the screen.
    void refreshTableViewDataSource() override { ++refreshes; }
    int refreshes = 0;
};

}  // namespace

class TableRefreshViewControllerTest : public ShellTest {
protected:
    void TearDown() override {
        // Releases the window, and with it the screen, inside TearDown, before ShellTest's
        // teardown runs.
        window.reset();
        ShellTest::TearDown();
    }

    // Each call replaces the previous window, so loops within one test start from a fresh screen.
    std::shared_ptr<StoriesScreen> showStories(Texts texts = {}) {
        auto screen = std::make_shared<StoriesScreen>(std::move(texts));
        window = std::make_shared<Window>();
        window->setRootViewController(std::make_shared<NavigationController>(screen));
        window->makeKeyAndVisible();
        Interaction::settle();
        return screen;
    }
    // The finger stays on the table while it moves it down by `points` in all.
    static void pull(TableView& table, double points) {
        table.beginDragging();
        table.dragBy(0, points);
    }
    static std::string status(const StoriesScreen& screen) { return screen.statusLabel()->text(); }

    std::shared_ptr<Window> window;
};

TEST_F(TableRefreshViewControllerTest, TheHeaderSitsAboveTheContentAtRest) {
    auto screen = showStories();
    auto header = screen->refreshView();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->superview(), screen->tableView());
    // The header lies just above the content, at y = -defaultHeight across the 320-point width, so
    // its texts are out of view at rest.
    EXPECT_EQ(header->frame(), Rect(0, -TableRefreshView::defaultHeight, 320, TableRefreshView::defaultHeight));
    EXPECT_EQ(status(*screen), "Pull down to refresh");
    EXPECT_EQ(screen->timeLabel()->text(), "Last Updated: Never");
    EXPECT_FALSE(screen->activityView()->isAnimating());
    EXPECT_FALSE(screen->directionImage()->isHidden());
    EXPECT_THAT(ScreenText::describe(), Not(HasSubstr("refresh"))) << "out of sight";
}

TEST_F(TableRefreshViewControllerTest, ReleasingAt65PointsOrMoreReloads) {
    struct Case {
        double pulled;
        bool reloads;
    };
    // The threshold is 65 points: 64 springs back, while 65 reloads. A reload sets a 65-point top
    // inset, so the offset rests at -65 with the header in view.
    for (const Case& c : {Case{30, false}, Case{64, false}, Case{65, true}, Case{120, true}}) {
        auto screen = showStories();
        auto table = screen->tableView();
        Interaction::dragDown(table, c.pulled);
        EXPECT_EQ(screen->refreshes, c.reloads ? 1 : 0) << c.pulled;
        EXPECT_EQ(screen->isReloading(), c.reloads) << c.pulled;
        if (c.reloads) {
            // The header stays in view while the stories reload.
            EXPECT_EQ(table->contentInset().top, 65) << c.pulled;
            EXPECT_EQ(table->contentOffset().y, -65) << c.pulled;
            EXPECT_EQ(status(*screen), "Table is refreshing...");
            EXPECT_TRUE(screen->activityView()->isAnimating());
            EXPECT_TRUE(screen->directionImage()->isHidden());
            EXPECT_THAT(ScreenText::describe(), HasSubstr("  label \"Table is refreshing...\"\n"
                                                          "  label \"Last Updated: Never\"\n"
                                                          "  spinner\n"));
        } else {
            EXPECT_EQ(table->contentInset().top, 0) << c.pulled;
            EXPECT_EQ(table->contentOffset().y, 0) << c.pulled << ": springs back";
            EXPECT_EQ(status(*screen), "Pull down to refresh") << c.pulled;
            EXPECT_FALSE(screen->activityView()->isAnimating());
        }
        // After the finger lifts, checkForRefresh is false whether or not a reload began; it is
        // true only while a pull is in progress.
        EXPECT_FALSE(screen->checkForRefresh());
    }
}

TEST_F(TableRefreshViewControllerTest, FinishingTheReloadPutsTheHeaderBackToRest) {
    auto screen = showStories();
    auto table = screen->tableView();
    Interaction::dragDown(table, 80);
    ASSERT_TRUE(screen->isReloading());

    // A date is set before finishing, so the time label afterwards reads "Last Refreshed" with the
    // clock's time instead of "Never".
    screen->setLastRefreshDate(Clock::now());
    screen->dataSourceDidFinishRefreshing();
    Interaction::settle();
    EXPECT_FALSE(screen->isReloading());
    EXPECT_FALSE(screen->imageDown());
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(status(*screen), "Pull down to refresh");
    EXPECT_FALSE(screen->activityView()->isAnimating());
    EXPECT_FALSE(screen->directionImage()->isHidden());

    pull(*table, 70);
    EXPECT_EQ(status(*screen), "Release to refresh");
    EXPECT_THAT(ScreenText::describe(), HasSubstr("  label \"Release to refresh\"\n"
                                                  "  label \"Last Refreshed: 01.05.2012, 12:00\"\n"
                                                  "  image blueArrow.png\n"));
    table->endDragging();
    Interaction::settle();
    // Two reloads in all: the first drag and this pull.
    EXPECT_EQ(screen->refreshes, 2) << "a second pull reloads again";
}

TEST_F(TableRefreshViewControllerTest, DraggingDuringAReloadDoesNothing) {
    auto screen = showStories();
    auto table = screen->tableView();
    Interaction::dragDown(table, 80);
    ASSERT_EQ(screen->refreshes, 1);

    // While reloading, a long drag, a short drag and an upward drag all leave the count, the
    // status and the 65-point inset as they are.
    for (double points : {100.0, 20.0, -50.0}) {
        Interaction::drag(table, 0, points);
        EXPECT_EQ(screen->refreshes, 1) << points;
        EXPECT_TRUE(screen->isReloading()) << points;
        EXPECT_FALSE(screen->checkForRefresh()) << points;
        EXPECT_EQ(status(*screen), "Table is refreshing...") << points;
        EXPECT_EQ(table->contentInset().top, 65) << points;
    }
}

TEST_F(TableRefreshViewControllerTest, ATableWhoseDataSourceCannotReloadNeverReloadsByPulling) {
    auto screen = showStories();
    auto table = screen->tableView();
    auto fixed = std::make_shared<FixedStories>();
    // FixedStories has no refreshTableViewDataSource, so even a 120-point drag starts no reload
    // and leaves the table at rest.
    table->setDataSource(fixed);
    Interaction::dragDown(table, 120);
    EXPECT_EQ(screen->refreshes, 0);
    EXPECT_FALSE(screen->isReloading());
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);

    // A data source of its own that can reload is the one asked.
    auto reloadable = std::make_shared<ReloadableStories>();
    table->setDataSource(reloadable);
    // The reloadable source is asked instead of the screen, but the screen's header still enters
    // the reloading state.
    Interaction::dragDown(table, 120);
    EXPECT_EQ(reloadable->refreshes, 1);
    EXPECT_EQ(screen->refreshes, 0);
    EXPECT_TRUE(screen->isReloading());
}

TEST_F(TableRefreshViewControllerTest, PullingPastTheHeaderAndBackShowsTheReleaseThenThePullText) {
    auto screen = showStories();
    auto table = screen->tableView();
    // At 40 points, short of the 65-point threshold, the pull text shows, and checkForRefresh is
    // true while the finger is down.
    pull(*table, 40);
    EXPECT_EQ(status(*screen), "Pull down to refresh");
    EXPECT_TRUE(screen->checkForRefresh());

    table->dragBy(0, 30);  // 70 points down, past the header
    EXPECT_TRUE(screen->imageDown());
    EXPECT_EQ(status(*screen), "Release to refresh");
    EXPECT_THAT(ScreenText::describe(), HasSubstr("label \"Release to refresh\""));

    table->dragBy(0, -20);  // back to 50
    EXPECT_FALSE(screen->imageDown());
    EXPECT_EQ(status(*screen), "Pull down to refresh");
    EXPECT_THAT(ScreenText::describe(), HasSubstr("label \"Pull down to refresh\""));

    // Releasing at 50 points, below 65, reloads nothing and springs back to 0.
    table->endDragging();
    Interaction::settle();
    EXPECT_EQ(screen->refreshes, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(TableRefreshViewControllerTest, AHeaderWithoutTextsShowsTheLocalisedDefaults) {
    struct Case {
        const char* language;
        const char* down;
        const char* up;
        const char* refresh;
        const char* never;
    };
    for (const Case& c :
         {Case{"en", "Pull down to refresh", "Release to refresh", "Table is refreshing...", "Last Updated: Never"},
          Case{"nb", "Dra ned for å oppdatere", "Slipp for å oppdatere", "Oppdaterer...", "Sist oppdatert: Aldri"}}) {
        // The language is set before showStories builds the screen. The final "nb" is undone by
        // ShellTest's SetUp for the next test.
        Localization::setLanguage(c.language);
        auto screen = showStories();
        auto table = screen->tableView();
        EXPECT_EQ(status(*screen), c.down) << c.language;
        EXPECT_EQ(screen->timeLabel()->text(), c.never) << c.language;
        pull(*table, 70);
        EXPECT_EQ(status(*screen), c.up) << c.language;
        table->endDragging();
        Interaction::settle();
        EXPECT_EQ(status(*screen), c.refresh) << c.language;
    }
}

TEST_F(TableRefreshViewControllerTest, GivenTextsReplaceTheDefaults) {
    // Only down is nullopt, so the pull text stays the default while the release and refreshing
    // texts are replaced.
    auto screen = showStories(Texts{"Slipp!", std::nullopt, "Henter saker"});
    auto table = screen->tableView();
    EXPECT_EQ(status(*screen), "Pull down to refresh");
    pull(*table, 70);
    EXPECT_EQ(status(*screen), "Slipp!");
    table->endDragging();
    Interaction::settle();
    EXPECT_EQ(status(*screen), "Henter saker");

    // 7 is not a state the header knows, so the label keeps its last text.
    screen->setStatus(7);
    EXPECT_EQ(status(*screen), "Henter saker") << "an unknown state changes nothing";
}

TEST_F(TableRefreshViewControllerTest, TheLastRefreshIsWrittenTheNorwegianWay) {
    auto screen = showStories();
    Date refreshed(1'335'866'400);  // 2012-05-01 10:00 UTC
    screen->setLastRefreshDate(refreshed);
    // The date is written day.month.year, 24-hour, in the fixture's time zone, in both languages;
    // only the prefix is translated.
    EXPECT_EQ(screen->lastDate(), refreshed);
    EXPECT_EQ(screen->timeLabel()->text(), "Last Refreshed: 01.05.2012, 12:00");

    Localization::setLanguage("nb");
    screen->setLastRefreshDate(refreshed);
    EXPECT_EQ(screen->timeLabel()->text(), "Sist oppdatert: 01.05.2012, 12:00");

    // Passing nullopt clears lastDate and brings back the "Never" text in the current language.
    screen->setLastRefreshDate(std::nullopt);
    EXPECT_FALSE(screen->lastDate());
    EXPECT_EQ(screen->timeLabel()->text(), "Sist oppdatert: Aldri");
}

TEST_F(TableRefreshViewControllerTest, AReloadStartedByTheScreenEndsTheSameWay) {
    auto screen = showStories();
    auto table = screen->tableView();
    // showReloadAnimationAnimated puts the header into the reloading state without asking for a
    // reload. Pulls are ignored until dataSourceDidFinishRefreshing; after that, one pull reloads
    // once.
    screen->showReloadAnimationAnimated(false);
    EXPECT_EQ(table->contentInset().top, 65);
    EXPECT_EQ(status(*screen), "Table is refreshing...");
    Interaction::dragDown(table, 100);
    EXPECT_EQ(screen->refreshes, 0) << "no pulling while the screen reloads";

    screen->dataSourceDidFinishRefreshing();
    Interaction::settle();
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(status(*screen), "Pull down to refresh");
    Interaction::dragDown(table, 100);
    EXPECT_EQ(screen->refreshes, 1);
}
