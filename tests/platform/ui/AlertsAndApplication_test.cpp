/*
 * Drives the toolkit's alert views, action sheets and application object through scripted presses
 * and lifecycle calls, then checks the recorded results. The `Answers` and `Lifecycle` delegates
 * append one string per callback to their `events` vector, so each test can compare the exact
 * order of callbacks. Alerts reach the screen through the shared `PresentedAlerts` list;
 * `Interaction::pressAlertButton` answers the frontmost entry and `ScreenText::describe` renders
 * what is visible. The application tests use the shared application, the notification center, the
 * main run loop and the event recorder, and restore any global they replace.
 */
#include <gtest/gtest.h>

#include "ToolkitFixture.h"
#include "platform/foundation/EventRecorder.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {
// Records alert and action-sheet callbacks in call order; button titles are looked up through the
// index the toolkit passes.
class Answers : public AlertViewDelegate, public ActionSheetDelegate {
public:
    void clickedButtonAtIndex(AlertView& alert, int index) override {
        events.push_back("alert clicked " + alert.buttonTitleAtIndex(index));
    }
    void willDismissWithButtonIndex(AlertView&, int index) override {
        events.push_back("alert will dismiss " + std::to_string(index));
    }
    void didDismissWithButtonIndex(AlertView&, int index) override {
        events.push_back("alert did dismiss " + std::to_string(index));
    }
    void clickedButtonAtIndex(ActionSheet& sheet, int index) override {
        events.push_back("sheet clicked " + sheet.buttonTitleAtIndex(index));
    }
    std::vector<std::string> events;
};
}  // namespace

class AlertsTest : public ToolkitTest {};

TEST_F(AlertsTest, ButtonsAreNumberedAsThePlatformDoes) {
    auto alert = std::make_shared<AlertView>("Error loading content", "The server is not responding.", nullptr, "OK",
                                             std::vector<std::string>{"Retry"});
    // The cancel button takes index 0 and the buttons listed after it follow from 1; a button
    // added later gets the next free index, 2 here.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->addButtonWithTitle("Later"), 2);
    auto sheet = std::make_shared<ActionSheet>("Share", nullptr, "Cancel", "Delete",
                                               std::vector<std::string>{"E-mail", "Twitter"});
    // An action sheet orders its buttons as destructive first, then the other titles, then cancel
    // last, so the cancel index here is 3 and not 0.
    EXPECT_EQ(sheet->buttonTitles(), (std::vector<std::string>{"Delete", "E-mail", "Twitter", "Cancel"}));
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
}

// Two screens failing at once meet the reader one alert at a time: the later
// waits its turn, the same words said again with nobody waiting for the
// answer are dropped, and one taken back before its turn never shows.
TEST_F(AlertsTest, AlertsAskedForTogetherShowOneAtATime) {
    auto answers = std::make_shared<Answers>();
    // The first alert goes on screen at once. The others queue behind it in the order they were
    // shown.
    std::make_shared<AlertView>("Error loading content", "The server is not responding.", nullptr, "OK")->show();
    std::make_shared<AlertView>("Error", "", answers, "OK")->show();
    // This repeats the first alert's words with no delegate, so the expected order below shows it
    // dropped.
    std::make_shared<AlertView>("Error loading content", "The server is not responding.", nullptr, "OK")->show();
    auto withdrawn = std::make_shared<AlertView>("Withdrawn", "", nullptr, "OK");
    withdrawn->show();
    std::make_shared<AlertView>("Error", "", nullptr, "OK")->show();

    // Only the frontmost alert appears in the screen text while the others wait.
    EXPECT_EQ(ScreenText::describe(), "alert \"Error loading content\": \"The server is not responding.\" [OK]\n");
    EXPECT_FALSE(withdrawn->isVisible());
    // Dismissing an alert that is still queued removes it, so it is never presented.
    withdrawn->dismissWithClickedButtonIndex(0, false);

    std::vector<std::string> seen;
    // Each press answers the current alert, and the next queued one must then be the only one
    // presented.
    while (!PresentedAlerts::all().empty()) {
        ASSERT_EQ(PresentedAlerts::all().size(), 1u) << "one alert at a time";
        seen.push_back(std::static_pointer_cast<AlertView>(PresentedAlerts::all().front())->title());
        ASSERT_TRUE(Interaction::pressAlertButton("OK"));
    }
    // The fifth alert repeats the second's words but is still shown, because the earlier Error has
    // a delegate waiting for its answer.
    EXPECT_EQ(seen, (std::vector<std::string>{"Error loading content", "Error", "Error"}))
        << "the second Error has a delegate of its own waiting for its answer";
    // Only the second alert has a delegate, so a single click, will-dismiss, did-dismiss triple is
    // expected, with index 0 for OK.
    EXPECT_EQ(answers->events,
              (std::vector<std::string>{"alert clicked OK", "alert will dismiss 0", "alert did dismiss 0"}));
}

TEST_F(AlertsTest, ShownAlertsAreListedInOrderAndLiveUntilAnswered) {
    auto answers = std::make_shared<Answers>();
    // A weak pointer lets the test see whether the presented list alone keeps the alert alive
    // after its local owner leaves scope.
    std::weak_ptr<AlertView> watched;
    {
        auto alert = std::make_shared<AlertView>("First", "", answers, "OK");
        alert->show();
        watched = alert;
    }
    auto sheet = std::make_shared<ActionSheet>("", answers, "Cancel", "", std::vector<std::string>{"E-mail"});
    // The sheet is shown after the alert, so it becomes frontmost and is listed second.
    sheet->showInView(std::make_shared<View>());
    ASSERT_FALSE(watched.expired()) << "a shown alert is kept";
    ASSERT_EQ(PresentedAlerts::all().size(), 2u);
    EXPECT_EQ(ScreenText::describe(), "alert \"First\" [OK]\naction sheet [E-mail] [Cancel]\n");

    // "E-mail" exists only on the sheet; the press succeeding shows that the frontmost entry is
    // answered first.
    EXPECT_TRUE(Interaction::pressAlertButton("E-mail")) << "the frontmost answers first";
    EXPECT_TRUE(Interaction::pressAlertButton("OK"));
    EXPECT_EQ(answers->events, (std::vector<std::string>{"sheet clicked E-mail", "alert clicked OK",
                                                         "alert will dismiss 0", "alert did dismiss 0"}));
    EXPECT_TRUE(watched.expired()) << "released once dismissed";
    // Nothing is presented any more, so the press finds no button and fails.
    EXPECT_FALSE(Interaction::pressAlertButton("OK"));
}

TEST_F(AlertsTest, AnAlertWhoseDelegateHasGoneStillCloses) {
    auto answers = std::make_shared<Answers>();
    auto alert = std::make_shared<AlertView>("Gone", "", answers, "OK");
    alert->show();
    // Releases the only strong reference to the delegate before the alert is answered; the press
    // must still close the alert.
    answers.reset();
    EXPECT_TRUE(Interaction::pressAlertButton("OK"));
    EXPECT_FALSE(alert->isVisible());
}

namespace {
// Application delegate that logs each lifecycle step, including the `d` entry of launch options
// and push payloads.
class Lifecycle : public ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(Application&, const Value& options) override {
        events.push_back("launched with " + options["d"].string());
        return true;
    }
    void applicationWillResignActive(Application&) override { events.push_back("resign"); }
    void applicationDidBecomeActive(Application&) override { events.push_back("active"); }
    void applicationWillTerminate(Application&) override { events.push_back("terminate"); }
    void didReceiveRemoteNotification(Application& application, const Value& info) override {
        // Tags a push delivered while the application reports the Active state, so the log shows
        // which deliveries arrived in the foreground.
        events.push_back("remote " + info["d"].string() +
                         (application.applicationState() == ApplicationState::Active ? " while active" : ""));
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const Data& token) override {
        events.push_back("token of " + std::to_string(token.size()));
    }
    std::vector<std::string> events;
};
}  // namespace

class ApplicationTest : public ToolkitTest {};

TEST_F(ApplicationTest, LifeCycleWithNotifications) {
    auto delegate = std::make_shared<Lifecycle>();
    auto application = Application::sharedApplication();
    std::vector<std::string> posted;
    // The shared int serves only as an observer token whose lifetime spans the test.
    auto observer = std::make_shared<int>();
    NotificationCenter::defaultCenter().addObserver(observer, "", [&](const Notification& notification) {
        // `rfind` with position 0 is a starts-with check, keeping only notifications whose names
        // begin with "Application".
        if (notification.name.rfind("Application", 0) == 0) {
            posted.push_back(notification.name);
        }
    });
    // Launching is expected to report both finish-launching and become-active, which is why
    // "active" follows "launched with v".
    application->launch(delegate, Value{{"d", "v"}});
    application->resignActive();
    // The state was resigned just above, so this push is logged as "remote b" without "while
    // active".
    application->receiveRemoteNotification(Value{{"d", "b"}});
    application->becomeActive();
    application->receiveRemoteNotification(Value{{"d", "a"}});
    application->registerForRemoteNotificationTypes(Application::RemoteNotificationTypeBadge |
                                                    Application::RemoteNotificationTypeAlert);
    application->deliverDeviceToken(Data(32, 1));
    application->terminate();
    // Push deliveries and the device token reach the delegate but post no Application-prefixed
    // notification, so the posted list holds only the five lifecycle names.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"launched with v", "active", "resign", "remote b", "active",
                                                          "remote a while active", "token of 32", "terminate"}));
    EXPECT_EQ(posted, (std::vector<std::string>{
                          Application::DidFinishLaunchingNotification, Application::DidBecomeActiveNotification,
                          Application::WillResignActiveNotification, Application::DidBecomeActiveNotification,
                          Application::WillTerminateNotification}));
    // The combined mask requested above is expected back as 5.
    EXPECT_EQ(application->registeredRemoteNotificationTypes(), 5);
}

TEST_F(ApplicationTest, RunsTheMainLoopUntilToldToStop) {
    auto delegate = std::make_shared<Lifecycle>();
    int turns = 0;
    RunLoop::main().post([&] { delegate->events.push_back("posted work"); });
    // The stop predicate is checked once per turn: it returns false for turns 1 to 3 and true on
    // the 4th, after the posted work has run.
    Application::sharedApplication()->run(delegate, Value{{"d", "a"}}, [&] { return ++turns > 3; });
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"launched with a", "active", "posted work", "terminate"}));
}

TEST_F(ApplicationTest, AddressesOpenWhenAnApplicationAnswersTheirScheme) {
    auto application = Application::sharedApplication();
    struct Case {
        std::string url;
        bool openable;
    };
    application->registerURLScheme("someapp");
    for (const auto& [url, openable] : std::vector<Case>{{"http://www.vela.test/", true},
                                                         {"mailto:tips@vela.test", true},
                                                         {"itms-apps://itunes.apple.com/app/id1", true},
                                                         {"someapp://", true},
                                                         {"SomeApp://open", true},
                                                         {"otherapp://", false},
                                                         {"no scheme at all", false},
                                                         {"", false}}) {
        // `canOpenURL` and `openURL` must agree for every case, including the empty string and
        // text without a scheme.
        EXPECT_EQ(application->canOpenURL(url), openable) << url;
        EXPECT_EQ(application->openURL(url), openable) << url;
    }
    // Five cases are openable and each was opened once, so five addresses are kept.
    EXPECT_EQ(application->openedURLs().size(), 5u);
}

TEST_F(ApplicationTest, OpenedAddressesAndShownAlertsAreToldToTheEventListener) {
    std::vector<std::string> told;
    EventRecorder::setListener(
        [&](const std::string& kind, const std::string& detail) { told.push_back(kind + " " + detail); });
    auto application = Application::sharedApplication();
    // Plain web addresses are reported with the kind "opened", while mailto addresses are reported
    // with the kind "mail".
    application->openURL("http://www.vela.test/");
    application->openURL("otherapp://");  // not opened: not told
    application->openURL("mailto:tips@vela.test?subject=Hei");
    auto alert = std::make_shared<AlertView>("Error loading content", "The server is not responding.", nullptr, "OK",
                                             std::vector<std::string>{});
    alert->show();
    alert->show();                                     // already shown: once
    ASSERT_TRUE(Interaction::pressAlertButton("OK"));  // the next waits until this one is answered
    // An alert without a title is reported by its message alone.
    std::make_shared<AlertView>("", "No title", nullptr, "OK", std::vector<std::string>{})->show();
    EventRecorder::setListener({});
    // With the listener cleared, this alert is still queued but nobody hears of it.
    std::make_shared<AlertView>("Unheard", "", nullptr, "OK", std::vector<std::string>{})->show();
    EXPECT_EQ(told, (std::vector<std::string>{"opened http://www.vela.test/", "mail mailto:tips@vela.test?subject=Hei",
                                              "alert Error loading content: The server is not responding.",
                                              "alert No title"}));
    // Clears the alert left queued above so it cannot carry over into later tests.
    PresentedAlerts::clear();
}

TEST_F(ApplicationTest, StatusBarAndScreenSettings) {
    auto application = Application::sharedApplication();
    // With the status bar shown, the application frame starts 20 points down and is 480 − 20 = 460
    // high; hiding the bar gives back the full 480.
    EXPECT_EQ(Screen::mainScreen()->applicationFrame(), Rect(0, 20, 320, 460));
    application->setStatusBarHidden(true);
    EXPECT_EQ(Screen::mainScreen()->applicationFrame(), Rect(0, 0, 320, 480));
    Screen::mainScreen()->setHeight(568);
    EXPECT_EQ(Screen::mainScreen()->bounds(), Rect(0, 0, 320, 568));
    application->setNetworkActivityIndicatorVisible(true);
    EXPECT_TRUE(application->isNetworkActivityIndicatorVisible());
    auto device = Device::currentDevice();
    EXPECT_EQ(device->model(), "iPhone");
    EXPECT_EQ(device->systemVersion(), "5.1");
    EXPECT_TRUE(device->isMultitaskingSupported());
}

TEST_F(ApplicationTest, EveryNavigationBarDrawsWithTheOperationPutInPlaceAtStart) {
    auto background = std::make_shared<Image>(1, 1, std::vector<std::uint8_t>{0, 0, 0, 255});
    background->setName("bg_navbar.png");
    std::vector<int> tags;
    // Returns the previously installed operation, which is put back at the end so later tests draw
    // with the default.
    auto original = NavigationBar::setDrawingOperation([&](NavigationBar& bar, const Rect&) {
        tags.push_back(bar.tag());
        background->drawInRect(0, 0, 320, 44);
    });
    auto window = std::make_shared<Window>();
    auto navigation = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // Settling runs the pending layout and drawing, which is when the bar first draws with the
    // installed operation.
    Interaction::settle();
    auto bar = navigation->navigationBar();
    ASSERT_EQ(bar->drawnImages().size(), 1u);
    EXPECT_EQ(bar->drawnImages()[0].name, "bg_navbar.png");
    bar->setTag(2);
    bar->setNeedsDisplay();
    Interaction::settle();
    // Tag 0 comes from the first draw after the window appears, and tag 2 from the redraw that
    // `setNeedsDisplay` requested.
    EXPECT_EQ(tags, (std::vector<int>{0, 2}));
    NavigationBar::setDrawingOperation(original);
}
