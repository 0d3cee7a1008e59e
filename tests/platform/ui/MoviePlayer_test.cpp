/*
 * Drives MoviePlayerController and MoviePlayerViewController against the test stream server,
 * checking the load-state and playback-finished notifications they post, their playback state and
 * how screen descriptions show them. Before each test the fixture subscribes one observer token to
 * both notifications and collects every notification in heard; TearDown unsubscribes it. Tests
 * move playback along by running the main run loop and advancing the test clock, then compare the
 * whole sequence through heardNames, which turns each notification into a short string.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ToolkitFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/MoviePlayerController.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/ScreenJSON.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/NewsroomFixture.h"

using namespace platform;

namespace {
const std::string clip = "http://stream.vela.test/klipp/100001.m3u8";  // 95 seconds
}

class MoviePlayerTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        // The shared int serves only as an observer identity; TearDown unregisters it by the same
        // pointer.
        observer = std::make_shared<int>();
        for (const char* name : {MoviePlayerController::LoadStateDidChangeNotification,
                                 MoviePlayerController::PlaybackDidFinishNotification}) {
            NotificationCenter::defaultCenter().addObserver(
                observer, name, [this](const Notification& notification) { heard.push_back(notification); });
        }
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(observer.get());
        ToolkitTest::TearDown();
    }

    void showWindow() {
        window = std::make_shared<Window>(Rect(0, 0, 320, 480));
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    bool waitFor(std::size_t notifications) {
        // Runs the main run loop until the given count of notifications has been heard, passing 10
        // as the limit; tests assert the result.
        return RunLoop::main().runUntil([&] { return heard.size() >= notifications; }, 10);
    }
    // "load state 3", "finished 0", "finished 1 MediaPlayerErrorDomain 1: …"
    std::vector<std::string> heardNames() const {
        std::vector<std::string> names;
        for (const auto& notification : heard) {
            if (notification.name == MoviePlayerController::LoadStateDidChangeNotification) {
                // The load state is read from the posting player when formatting, or -1 if it is
                // gone, not from the notification itself.
                auto player = std::static_pointer_cast<MoviePlayerController>(notification.object.lock());
                names.push_back("load state " + std::to_string(player ? player->loadState() : -1));
                continue;
            }
            // A finish line carries the reason from userInfo, followed by the error's domain, code
            // and description when an error is attached.
            std::string line =
                "finished " + notification.userInfo[MoviePlayerController::PlaybackDidFinishReasonUserInfoKey].string();
            if (auto error = Error::fromValue(notification.userInfo[MoviePlayerController::ErrorUserInfoKey])) {
                line += " " + error->domain() + " " + std::to_string(error->code()) + ": " +
                        error->localizedDescription();
            }
            names.push_back(line);
        }
        return names;
    }

    NewsroomFixture server;
    std::shared_ptr<int> observer;
    std::vector<Notification> heard;
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
};

TEST_F(MoviePlayerTest, AStreamLoadsAndFinishesWhenItsLengthHasBeenPlayed) {
    auto player = std::make_shared<MoviePlayerController>(clip);
    player->play();
    EXPECT_TRUE(player->isPreparing());
    // Play only starts preparing; the first notification is load state 3, after which the duration
    // 95 is known and this player is Playing.
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(heardNames(), (std::vector<std::string>{"load state 3"}));
    EXPECT_EQ(player->duration(), 95);
    EXPECT_EQ(player->playbackState(), MoviePlayerController::PlaybackState::Playing);
    EXPECT_EQ(heard[0].object.lock(), player);

    // Advancing 94 seconds leaves the 95-second clip playing; one more second ends it with reason
    // 0 and the player Stopped.
    Clock::advance(94);
    RunLoop::main().runUntilIdle(30);
    EXPECT_EQ(heard.size(), 1u) << "still playing after 94 of 95 seconds";
    Clock::advance(1);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(heardNames(), (std::vector<std::string>{"load state 3", "finished 0"}));
    EXPECT_EQ(player->playbackState(), MoviePlayerController::PlaybackState::Stopped);
}

TEST_F(MoviePlayerTest, StreamsThatCannotBeOpenedFinishWithAnErrorForTheReader) {
    struct Case {
        std::string address;
        std::string finish;
    };
    // Serves a playlist with an empty body, which the player reports with error code 3.
    server->handle("GET", {"stream.vela.test", "/tom.m3u8"}, [](const newsroom::Request&) {
        return newsroom::Response::withBody("", "application/vnd.apple.mpegurl");
    });
    for (const Case& broken : std::vector<Case>{
             {"http://stream.vela.test/klipp/999999.m3u8",
              "finished 1 MediaPlayerErrorDomain 1: The stream could not be found."},
             {"http://stream.vela.test/tom.m3u8",
              "finished 1 MediaPlayerErrorDomain 3: The stream has nothing to play."},
         }) {
        // Each case starts from an empty record and expects exactly one finish with reason 1 and
        // the given error.
        heard.clear();
        auto player = std::make_shared<MoviePlayerController>(broken.address);
        player->play();
        ASSERT_TRUE(waitFor(1)) << broken.address;
        EXPECT_EQ(heardNames(), (std::vector<std::string>{broken.finish}));
    }

    heard.clear();
    auto unreachable = std::make_shared<MoviePlayerController>("http://nowhere.vela.test/live.m3u8");
    unreachable->play();
    ASSERT_TRUE(waitFor(1));
    // An unreachable host still ends in a finish carrying an error in the player's error domain;
    // only the start of its description is fixed, checked by rfind at 0 as a prefix test.
    auto error = Error::fromValue(heard[0].userInfo["error"]);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "MediaPlayerErrorDomain");
    EXPECT_EQ(error->localizedDescription().rfind("The stream could not be opened", 0), 0u)
        << error->localizedDescription();
}

TEST_F(MoviePlayerTest, StoppingFinishesAsTheReaderLeaving) {
    auto player = std::make_shared<MoviePlayerController>(clip);
    player->play();
    // Stopping before the load completes suppresses the load-state notification, and the second
    // stop adds no second finish: just one, with reason 2.
    player->stop();
    player->stop();
    RunLoop::main().runUntilIdle(30);
    EXPECT_EQ(heardNames(), (std::vector<std::string>{"finished 2"})) << "no load state once stopped, one finish";

    heard.clear();
    // The same player can play again; playToEnd ends it at once with reason 0, so the clock
    // advance posts nothing more.
    player->play();
    ASSERT_TRUE(waitFor(1));
    player->playToEnd();
    Clock::advance(100);
    RunLoop::main().runUntilIdle(30);
    EXPECT_EQ(heardNames(), (std::vector<std::string>{"load state 3", "finished 0"})) << "a test may end it at once";
}

TEST_F(MoviePlayerTest, ThePlayerScreenPlaysWhenShownAndClosesWhenTheMovieEnds) {
    showWindow();
    auto screen = std::make_shared<MoviePlayerViewController>(clip);
    screen->setModalTransitionStyle(MoviePlayerViewController::ModalTransitionStyle::CrossDissolve);
    auto overlay = std::make_shared<Label>(Rect(85, 165, 150, 150));
    overlay->setText("Tap to cancel");
    // The overlay is added to the player's own view, so the screen description lists it under the
    // loading player.
    screen->moviePlayer()->view()->addSubview(overlay);
    root->presentModalViewController(screen, true);
    EXPECT_EQ(ScreenText::describe(), "movie player " + clip + " (loading)\nlabel \"Tap to cancel\"\n");

    ASSERT_TRUE(waitFor(1));
    overlay->removeFromSuperview();  // as the application does when the load state changes
    EXPECT_EQ(ScreenText::describe(), "movie player " + clip + " (playing)\n");

    // Pressing Done finishes with reason 2, and once animations settle the player screen has
    // dismissed itself, leaving the root on top.
    screen->moviePlayer()->pressDone();
    Interaction::settle();
    EXPECT_EQ(heardNames(), (std::vector<std::string>{"load state 3", "finished 2"}));
    EXPECT_FALSE(root->presentedViewController()) << "the player screen closed itself";
    EXPECT_EQ(window->topViewController(), root);
}

TEST_F(MoviePlayerTest, AnErrorClosesThePlayerScreen) {
    showWindow();
    auto screen = std::make_shared<MoviePlayerViewController>("http://stream.vela.test/klipp/999999.m3u8");
    root->presentModalViewController(screen, false);
    // A missing stream ends with an error finish, and after settling no view controller is
    // presented.
    ASSERT_TRUE(waitFor(1));
    Interaction::settle();
    EXPECT_EQ(heardNames().at(0).rfind("finished 1 MediaPlayerErrorDomain", 0), 0u);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(MoviePlayerTest, ThePlainPlayerShowsItselfOverTheWindowWhilePlaying) {
    showWindow();
    auto player = std::make_shared<MoviePlayerController>(clip);
    player->play();
    ASSERT_TRUE(waitFor(1));
    // A plain player shows itself full screen over the window while playing; playToEnd takes its
    // view off the screen.
    EXPECT_EQ(ScreenText::describe(), "movie player " + clip + " (playing)\n");
    EXPECT_TRUE(player->isFullscreen());
    player->playToEnd();
    EXPECT_EQ(ScreenText::describe(), "");
    EXPECT_FALSE(player->view()->superview());
}

TEST_F(MoviePlayerTest, TheScreenSnapshotNamesThePlayersStreamStateAndLength) {
    showWindow();
    auto screen = std::make_shared<MoviePlayerViewController>(clip);
    root->presentModalViewController(screen, true);
    // Walks the JSON view tree breadth first by appending each node's children to the array being
    // scanned, and returns the first movie player node or a null value when none exists.
    auto movie = [] {
        auto views = nlohmann::json::parse(ScreenJSON::describe())["views"];
        for (std::size_t at = 0; at < views.size(); ++at) {
            if (views[at]["kind"] == "movie player") {
                return views[at];
            }
            for (const auto& child : views[at].value("children", nlohmann::json::array())) {
                views.push_back(child);
            }
        }
        return nlohmann::json();
    };
    ASSERT_TRUE(movie().is_object());
    EXPECT_EQ(movie()["contentURL"], clip);
    EXPECT_EQ(movie()["state"], "loading");
    // Before the stream answers the duration is 0; after the load notification it is 95.
    EXPECT_EQ(movie()["duration"], 0) << "unknown until the stream answers";

    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(movie()["state"], "playing");
    EXPECT_EQ(movie()["duration"], 95);
    // A paused movie shows as paused in the JSON but as stopped in the text description.
    screen->moviePlayer()->pause();
    EXPECT_EQ(movie()["state"], "paused");
    EXPECT_EQ(ScreenText::describe(), "movie player " + clip + " (stopped)\n") << "dumps name a paused movie stopped";
    // The test ends by stopping the player and running the loop until idle, so its finish is
    // handled while the observer is still registered.
    screen->moviePlayer()->stop();
    RunLoop::main().runUntilIdle(30);
}
