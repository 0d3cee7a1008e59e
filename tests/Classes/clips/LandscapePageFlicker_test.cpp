// The full-screen page flicker over the Video tab: presented lying down over
// the front page and a clip list, taken away upright or by its close button,
// and playing the page shown.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/shell/LaunchedApplication.h"
#include "Classes/clips/Page.h"
#include "Classes/clips/PageFlickerViewController.h"
#include "Classes/clips/PageScrollView.h"
#include "Classes/clips/VideoListViewController.h"
#include "Classes/video/VideoRootViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Label.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

using namespace platform;

// Fixture for the full-screen flicker that the Video screens present when the device lies down.
class LandscapePageFlickerTest : public LaunchedApplicationTest {
protected:
    std::shared_ptr<VideoRootViewController> videoRoot() { return app->videoRootController(); }

    // Returns the flicker the given screen presents. It gives null when nothing is presented or
    // when something else is, such as the movie player.
    std::shared_ptr<PageFlickerViewController> shownFlicker(ViewController& screen) {
        return std::dynamic_pointer_cast<PageFlickerViewController>(screen.presentedViewController());
    }

    // Drags the flicker's inner scroll view left by 60% of its width, which is more than half a
    // page, so it moves on by one page.
    static void swipeLeft(PageFlickerViewController& flicker) {
        auto scroller = flicker.scrollView()->scrollView();
        ASSERT_TRUE(Interaction::drag(scroller, -0.6 * scroller->frame().width(), 0));
    }

    static int shownPage(PageFlickerViewController& flicker) { return flicker.scrollView()->getCurrentPage(); }
};

TEST_F(LandscapePageFlickerTest, LyingDownOverTheFrontPageShowsTheHeadlinesUntilThePhoneStandsUp) {
    launch();
    ASSERT_TRUE(Interaction::selectTab("Video"));
    settle();
    ASSERT_FALSE(videoRoot()->headlineItems().empty());

    // Rotating to landscape makes the Video front page present the flicker full screen. It has one
    // page per headline and a black translucent status bar.
    Interaction::rotate(DeviceOrientation::LandscapeLeft);
    settle();
    auto flicker = shownFlicker(*videoRoot());
    ASSERT_TRUE(flicker) << screen();
    EXPECT_TRUE(flicker->fullscreen());
    EXPECT_EQ(flicker->items().size(), videoRoot()->headlineItems().size());
    EXPECT_EQ(Application::sharedApplication()->statusBarStyle(), StatusBarStyle::BlackTranslucent);
    const auto& first = flicker->pages().front();
    EXPECT_EQ(first->title(), videoRoot()->headlineItems().front()->title);
    std::string shown = screen();
    // The counter on the first page reads "1/N", where N is the number of pages. find returns npos
    // when that label text is missing.
    EXPECT_NE(shown.find("label \"1/" + std::to_string(flicker->pages().size()) + "\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("button image:playIconLarge.png"), std::string::npos) << "the band lies across" << shown;

    swipeLeft(*flicker);
    EXPECT_EQ(shownPage(*flicker), 1);
    // The front page's selected row follows the page the flicker moved to.
    EXPECT_EQ(videoRoot()->selectedRow(), 1) << "the screen heard the page shown";

    // Standing up dismisses the flicker and restores the default status bar.
    Interaction::rotate(DeviceOrientation::Portrait);
    settle();
    EXPECT_FALSE(videoRoot()->presentedViewController());
    EXPECT_EQ(Application::sharedApplication()->statusBarStyle(), StatusBarStyle::Default);

    Interaction::rotate(DeviceOrientation::LandscapeLeft);
    settle();
    // The same pointer shows the front page keeps its flicker and presents it again instead of
    // building a new one.
    EXPECT_EQ(shownFlicker(*videoRoot()), flicker) << "made once, shown again";
    // Closes through the button of the page shown now, not of page 0.
    ASSERT_TRUE(Interaction::tap(flicker->pages()[shownPage(*flicker)]->closeButton()));
    settle();
    EXPECT_FALSE(videoRoot()->presentedViewController()) << "closed by its button";
}

// A notification that chooses another tab behind the flicker takes neither
// way out from the reader: turning upright, or the close button.
TEST_F(LandscapePageFlickerTest, ATabChosenBehindTheFlickerLeavesBothWaysOut) {
    launch();
    // Runs the same flow twice, changing only the way out. Each pass ends upright so the next
    // starts from portrait.
    for (bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "the close button" : "turning upright");
        ASSERT_TRUE(Interaction::selectTab("Video"));
        settle();
        Interaction::rotate(DeviceOrientation::LandscapeLeft);
        settle();
        auto flicker = shownFlicker(*videoRoot());
        ASSERT_TRUE(flicker) << screen();
        auto application = Application::sharedApplication();
        // Resigning, receiving the notification and becoming active again mirrors a notification
        // opened from the background. The tab it chooses changes behind the presented flicker.
        application->resignActive();
        application->receiveLocalNotification(Value{{"userInfo", Value{{"d", "b"}}}});
        application->becomeActive();
        settle();
        if (byButton) {
            ASSERT_TRUE(Interaction::tap(flicker->pages()[shownPage(*flicker)]->closeButton()));
        } else {
            Interaction::rotate(DeviceOrientation::Portrait);
        }
        settle();
        EXPECT_FALSE(videoRoot()->presentedViewController()) << screen();
        // Turns upright even after the button has closed the flicker, so the next pass rotates
        // from portrait.
        Interaction::rotate(DeviceOrientation::Portrait);
        settle();
    }
}

TEST_F(LandscapePageFlickerTest, PlayingFromAPageClosesTheFlickerAndEndsOnThatPagesDetails) {
    launch();
    ASSERT_TRUE(Interaction::selectTab("Video"));
    settle();
    Interaction::rotate(DeviceOrientation::LandscapeLeft);
    settle();
    auto flicker = shownFlicker(*videoRoot());
    ASSERT_TRUE(flicker);
    swipeLeft(*flicker);
    swipeLeft(*flicker);
    // Two swipes from page 0 reach page 2, which belongs to the third headline.
    ASSERT_EQ(shownPage(*flicker), 2);
    auto page = flicker->pages()[2];
    ASSERT_TRUE(Interaction::tap(page->playButton()));
    // The play button hides at the tap itself, before any queued work runs.
    EXPECT_TRUE(page->playButton()->isHidden());
    settle();

    auto player = std::dynamic_pointer_cast<MoviePlayerViewController>(videoRoot()->presentedViewController());
    ASSERT_TRUE(player) << "the flicker gave way to the player" << screen();
    // The player's content address must contain the progId of the third headline, the one page 2
    // shows.
    EXPECT_NE(player->moviePlayer()->contentURL().find(videoRoot()->headlineItems()[2]->progId), std::string::npos);
    player->moviePlayer()->playToEnd();
    settle();
    // After the clip plays to its end, the screen shows that headline's title, so the app ends on
    // the played page's details.
    EXPECT_NE(screen().find(videoRoot()->headlineItems()[2]->title), std::string::npos) << screen();
}

TEST_F(LandscapePageFlickerTest, AClipListShowsItsClipsLyingDownAndAnEmptyOneNothing) {
    launch();
    ASSERT_TRUE(Interaction::selectTab("Video"));
    settle();
    // Section 1, row 0 opens a category list with clips.
    ASSERT_TRUE(Interaction::tapRow(videoRoot()->tableView(), IndexPath::indexPathForRow(0, 1)));  // Nyheter
    settle();
    auto list = std::dynamic_pointer_cast<VideoListViewController>(Interaction::visibleViewController());
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->videoItems().empty());
    Interaction::rotate(DeviceOrientation::LandscapeLeft);
    settle();
    auto flicker = shownFlicker(*list);
    ASSERT_TRUE(flicker) << screen();
    EXPECT_EQ(flicker->items().size(), list->videoItems().size());
    EXPECT_TRUE(list->isShowingLandscapeView());
    // Only the list on top presents the flicker. The front page under it presents nothing.
    EXPECT_FALSE(videoRoot()->presentedViewController()) << "the front page under the list shows nothing";
    Interaction::rotate(DeviceOrientation::Portrait);
    settle();
    EXPECT_FALSE(list->presentedViewController());
    EXPECT_FALSE(list->isShowingLandscapeView());

    ASSERT_TRUE(Interaction::tapBackButton());
    settle();
    // Row 7 of section 1 is a category with no clips, so rotating presents nothing and the list
    // does not enter landscape mode.
    ASSERT_TRUE(Interaction::tapRow(videoRoot()->tableView(), IndexPath::indexPathForRow(7, 1)));  // Sommer, no clips
    settle();
    auto empty = std::dynamic_pointer_cast<VideoListViewController>(Interaction::visibleViewController());
    ASSERT_TRUE(empty);
    ASSERT_TRUE(empty->videoItems().empty());
    Interaction::rotate(DeviceOrientation::LandscapeLeft);
    settle();
    EXPECT_FALSE(empty->presentedViewController());
    EXPECT_FALSE(empty->isShowingLandscapeView());
}
