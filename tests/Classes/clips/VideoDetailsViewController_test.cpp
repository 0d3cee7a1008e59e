/*
 * Exercises the clip details screen through a fixture that builds one standard argument set and
 * shows each screen inside the navigation and window kept by VideoScreenTest. The tests serve
 * thumbnail bytes and stream listings from the test server. They then read back the screen's
 * section text, the image held by its table controller, request counts, stored pageviews and the
 * fields of the shared share controller. settle() between steps lets pending fetches and run-loop
 * work finish before the next assertion, and resetting navigation and window removes one screen
 * before another is shown. A second fixture launches the whole application to check the active-tab
 * setting.
 */
#include "Classes/clips/VideoDetailsViewController.h"

#include <gtest/gtest.h>

#include "Classes/clips/VideoDetailsTableViewController.h"
#include "Classes/shell/CustomTabBarController.h"
#include "Classes/shell/LaunchedApplication.h"
#include "VideoTestSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "screens/SettingsKeys.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "shareModule/ShareButton.h"
#include "shareModule/ShareViewController.h"

using namespace platform;
using namespace video_test;

namespace {

const std::string thumbnail = "http://static.vela.test/video/morvik/100001_246x138.jpg";

class VideoDetailsViewControllerTest : public VideoScreenTest {
protected:
    // Builds details for clip "100001" whose imageUrl is the thumbnail served on the static host.
    // Passing "" as description drops the description section. imageDictionary is the fixture's
    // own dictionary, so seeding it stands in for a thumbnail the list has already loaded.
    VideoDetailsArguments arguments(const std::string& description = "Om klippet") {
        VideoDetailsArguments values;
        values.title = "Storm i Nordsjøen";
        values.description = description;
        values.when = "20 minutes ago";
        values.url = "100001";
        values.imageUrl = thumbnail;
        values.category = "Siste";
        values.imageDictionary = dictionary;
        values.moduleDefines = videoDefines();
        return values;
    }
    // Shows through the base fixture and returns the controller so tests can reach its table
    // controller.
    std::shared_ptr<VideoDetailsViewController> showDetails(const VideoDetailsArguments& values) {
        auto details = VideoDetailsViewController::create(values);
        show(details);
        return details;
    }
    // Starts empty in each test, and every argument set shares this one pointer, so an entry added
    // after one create is seen by every later create in the same test.
    std::shared_ptr<VideoTableViewCell::ImageDictionary> dictionary =
        std::make_shared<VideoTableViewCell::ImageDictionary>();
};

// Shows two screens in one test: "Om klippet" yields three sections and "" yields two, the
// description section being left out entirely.
TEST_F(VideoDetailsViewControllerTest, AnEmptyDescriptionGivesTwoSectionsWithoutItsHeader) {
    server.writeDocument(staticHost, "/video/morvik/100001_246x138.jpg", pictureBytes());
    showDetails(arguments());
    EXPECT_EQ(sectionLines(), (std::vector<std::string>{"section", "row \"20 minutes ago\" \"Storm i Nordsjøen\"",
                                                        "section", "row \"Facebook\" \"Twitter\" \"E-mail\"",
                                                        "section \"Description\"", "row \"Om klippet\""}));
    // Tears the first screen down so that sectionLines describes only the second one.
    navigation.reset();
    window.reset();
    settle();
    showDetails(arguments(""));
    EXPECT_EQ(sectionLines(), (std::vector<std::string>{"section", "row \"20 minutes ago\" \"Storm i Nordsjøen\"",
                                                        "section", "row \"Facebook\" \"Twitter\" \"E-mail\""}));
}

// The first create fetches the thumbnail (one GET, width 9). A dictionary entry then satisfies a
// second create with no GET. An address the server never had leaves the image unset.
TEST_F(VideoDetailsViewControllerTest, AThumbnailLoadedByTheListIsNotFetchedAgain) {
    server.writeDocument(staticHost, "/video/morvik/100001_246x138.jpg", pictureBytes(9));
    auto fetched = showDetails(arguments());
    ASSERT_TRUE(fetched->tableController()->videoImage());
    EXPECT_EQ(fetched->tableController()->videoImage()->pixelWidth(), 9);
    EXPECT_EQ(getsOf(staticHost, "/video/morvik/100001_246x138.jpg"), 1);

    (*dictionary)[thumbnail] = Image::named("placeholder.png");
    // The dictionary entry wins over the network, so the GET count stays at 1.
    auto shared = VideoDetailsViewController::create(arguments());
    EXPECT_EQ(shared->tableController()->videoImage()->name(), "placeholder.png");
    EXPECT_EQ(getsOf(staticHost, "/video/morvik/100001_246x138.jpg"), 1);

    VideoDetailsArguments missing = arguments();
    // Nothing is written at this path, so the fetch fails.
    missing.imageUrl = "http://static.vela.test/video/morvik/borte_246x138.jpg";
    EXPECT_FALSE(VideoDetailsViewController::create(missing)->tableController()->videoImage())
        << "a thumbnail that cannot be had leaves the area empty";
}

// A picture the server holds back neither keeps the details from showing nor
// the main thread from running; it joins the details when it comes.
TEST_F(VideoDetailsViewControllerTest, AHeldThumbnailJoinsDetailsThatShowedWithoutIt) {
    const std::string path = "/video/morvik/100001_246x138.jpg";
    server.writeDocument(staticHost, path, pictureBytes(9));
    // The held fault lets the request arrive but keeps back the answer until the faults are
    // cleared.
    server->setFault({staticHost, path}, newsroom::Fault::held());
    // Created without show() so the test drives the run loop itself while the answer is held.
    auto details = VideoDetailsViewController::create(arguments());
    navigation = std::make_shared<NavigationController>(details);
    window = std::make_shared<Window>();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // Waits until the server has seen the request; 30 bounds the wait.
    RunLoop::main().runUntil([&] { return getsOf(staticHost, path) == 1; }, 30);
    // Runs whatever work is ready on the main thread so that nothing already answerable is left
    // pending before the checks.
    TestEnvironment::runReadyWork();
    EXPECT_FALSE(details->tableController()->videoImage()) << "still held";
    EXPECT_GT(RunLoop::main().outstandingActivities(), 0) << "the fetch waits off the main thread";
    // Six lines are the three sections with their rows, as in the first test.
    EXPECT_EQ(sectionLines().size(), 6u) << "the details show meanwhile";

    // Releasing the held answer and settling lets the image reach the table controller.
    server->clearFaults();
    settle();
    ASSERT_TRUE(details->tableController()->videoImage());
    EXPECT_EQ(details->tableController()->videoImage()->pixelWidth(), 9);
}

// The share type chooses the content: "Video" shares the description and "Program" shares the
// title. The other fields are the same for both.
TEST_F(VideoDetailsViewControllerTest, TheSharesCarryTheClipAndItsShortLink) {
    struct Case {
        const char* shareType;
        const char* content;
    };
    const Case cases[] = {{"Video", "Om klippet"}, {"Program", "Storm i Nordsjøen"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shareType);
        VideoDetailsArguments values = arguments();
        values.moduleDefines.set("shareType", c.shareType);
        auto details = VideoDetailsViewController::create(values);
        // Fills the application-wide share controller, which is read back below.
        details->tableController()->shareOnMail();
        auto share = ShareViewController::sharedShareViewController();
        EXPECT_EQ(share->subject(), "Storm i Nordsjøen");
        EXPECT_EQ(share->content(), c.content);
        // The short link is the "shortURL" define followed by the clip's url, "100001".
        EXPECT_EQ(share->shortURL(), "http://vela.link.test/v/100001");
        EXPECT_EQ(share->imagePath(), thumbnail);
        EXPECT_EQ(share->shareType(), c.shareType);
        EXPECT_EQ(share->category(), "Siste");
        // Settles between cases so the first share's work ends before the second case starts.
        settle();
    }
}

TEST_F(VideoDetailsViewControllerTest, TappingTheClipPlaysItAndAppearanceIsCounted) {
    // The resolver listing maps programme 100001 to a stream path, which the delegate receives
    // joined to the stream host.
    server.writeDocument("resolver.vela.test", "/streams.txt", "100001 /klipp/100001.m3u8\n");
    auto details = showDetails(arguments());
    auto views = article_test::storedPageviews();
    // Showing the details stores a "details" pageview whose title is percent-encoded as UTF-8,
    // e.g. "ø" becomes "%C3%B8".
    EXPECT_NE(std::find(views.begin(), views.end(), "/splash/Video/id/100001%20-%20Storm%20i%20Nordsj%C3%B8en/details"),
              views.end());
    // Row {0, 0} is the time and title row; tapping it starts the stream lookup.
    ASSERT_TRUE(Interaction::tapRow(details->tableController()->tableView(), {0, 0}));
    settle();
    EXPECT_EQ(application->answers, (std::vector<std::string>{"http://stream.vela.test/klipp/100001.m3u8 100001"}));
    // A synthetic playback-finished notification makes the last stored pageview the "video" one.
    details->moviePlayBackDidFinish(Notification{"MoviePlayerPlaybackDidFinishNotification", {}, {}});
    views = article_test::storedPageviews();
    EXPECT_EQ(views.back(), "/splash/Video/id/100001%20-%20Storm%20i%20Nordsj%C3%B8en/video");
}

// Launches the full application so that the tab bar and its stored settings are real.
class VideoDetailsOnTheirTabTest : public LaunchedApplicationTest {};

// Details pushed onto the Programs tab's navigation controller store 2 as the active tab when the
// module asks for it, and leave it at 0 when it does not.
TEST_F(VideoDetailsOnTheirTabTest, DetailsShownRememberTheirTabWhenTheModuleAsksForIt) {
    launch();
    ASSERT_TRUE(Interaction::selectTab("Programs"));
    settle();
    auto programs = std::dynamic_pointer_cast<NavigationController>(app->tabBarController()->selectedViewController());
    ASSERT_TRUE(programs);
    struct Case {
        bool remember;
        Value stored;
    };
    const Case cases[] = {{true, Value(2)}, {false, Value(0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remember ? "remembered" : "not remembered");
        auto defaults = UserDefaults::standardUserDefaults();
        // Resets the stored tab to 0 in each case, so a 2 afterwards can only come from the push.
        defaults->setInteger(0, SettingsKeys::activeTab);
        defaults->synchronize();
        VideoDetailsArguments values;
        values.title = "Sportsrevyen";
        values.url = "200011";
        values.imageDictionary = std::make_shared<VideoTableViewCell::ImageDictionary>();
        // Only rememberActiveTab differs between the cases.
        values.moduleDefines = Value{{"rememberActiveTab", c.remember}, {"shareType", "Program"}};
        programs->pushViewController(VideoDetailsViewController::create(values), false);
        settle();
        EXPECT_EQ(storedValue(SettingsKeys::activeTab), c.stored);
        // Pops back so the next case pushes onto the same stack.
        programs->popViewControllerAnimated(false);
        settle();
    }
}

}  // namespace
