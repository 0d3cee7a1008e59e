/*
 * UI tests for VelaPushProductListViewController, run against PushServiceFixture: a store of
 * products and per-device notifications, plus a newsroom that can hold, fail, cut off or garble
 * requests matching a route. The fixture shows the screen in a navigation controller inside a key
 * window and drives it by running the main loop, tapping switches, and reading cells, alerts and
 * the recorded service requests. The tests cover loading the products (listappsub) and then this
 * device's choices (listusersub). They also cover hiding switches whose state is unknown,
 * reporting failures in a status line and a single alert, and asking again when the tab reappears.
 * Finally they check the order of createsub, addnotification and removenotification requests, and
 * choices made before the device token arrives.
 */
#include "Classes/push/VelaPushProductListViewController.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "Classes/push/VelaPushClient.h"
#include "Classes/push/VelaPushProductListParser.h"
#include "Classes/push/VelaPushRegistration.h"
#include "Classes/push/VelaPushTableHeader.h"
#include "PushServiceFixture.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/ScreenText.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

using Pairs = std::set<std::pair<std::uint32_t, std::uint32_t>>;
// No request may carry this id, and nothing may be switched on under it; the token test checks
// both.
constexpr const char* placeholder = "4048734877DCEBDC4245821212BAABBA";  // the client's before any token
// The token description "<a1b2c3d4 e5f60718>" registered in the tests resolves to this id, so
// choices saved after the token arrives are found under it.
constexpr const char* device = "a1b2c3d4e5f60718";                       // the token's id

class PushProductListScreenTest : public ::testing::Test {
protected:
    // English is set so the alert and status strings compare as written. The client starts with
    // the device id, so by default it already holds a token's id.
    void SetUp() override {
        Localization::setLanguage("en");
        client->setDeviceId(device);
    }
    // Faults are cleared before settling, so requests still held can finish before the window and
    // navigation are released.
    void TearDown() override {
        push.newsroom().clearFaults();
        settle();
        navigation.reset();
        window.reset();
    }

    // Each call builds a new screen, navigation controller and window, replacing the old ones; the
    // tests call it again to stand for the next launch.
    void show() {
        screen = std::make_shared<VelaPushProductListViewController>(client, registration);
        navigation = std::make_shared<NavigationController>(screen);
        window = std::make_shared<Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }
    static void settle() { TestEnvironment::runUntilIdle("the push screen"); }
    // Runs the loop until `condition` holds (a request reached a held service, say).
    static bool runUntil(const std::function<bool()>& condition) {
        // Each pass runs the ready work and then checks the condition. The call returns false if
        // the condition never holds within the limit of 30.
        return RunLoop::main().runUntil(
            [&] {
                TestEnvironment::runReadyWork();
                return condition();
            },
            30);
    }

    // Scrolls the row to the middle without animation and runs the ready work before fetching it,
    // so the cell exists even for rows that start off screen.
    std::shared_ptr<TableViewCell> cell(int section, int row) {
        auto table = screen->theTableView();
        table->scrollToRowAtIndexPath(IndexPath{section, row}, TableView::ScrollPosition::Middle, false);
        TestEnvironment::runReadyWork();
        return table->cellForRowAtIndexPath(IndexPath{section, row});
    }
    // Returns the first Switch among the cell's content subviews, or nullptr when the row has
    // none.
    std::shared_ptr<Switch> switchAt(int section, int row) {
        auto shown = cell(section, row);
        for (const auto& view : shown->contentView()->subviews()) {
            if (auto toggle = std::dynamic_pointer_cast<Switch>(view)) {
                return toggle;
            }
        }
        return nullptr;
    }
    // A row counts as spinning only when its activity indicator is animating; a row without an
    // indicator reads as not spinning.
    bool rowSpins(int section, int row) {
        for (const auto& view : cell(section, row)->contentView()->subviews()) {
            if (auto spinner = std::dynamic_pointer_cast<ActivityIndicatorView>(view)) {
                return spinner->isAnimating();
            }
        }
        return false;
    }
    static std::shared_ptr<AlertView> visibleAlert() {
        for (const auto& shown : PresentedAlerts::all()) {
            if (auto alert = std::dynamic_pointer_cast<AlertView>(shown); alert && alert->isVisible()) {
                return alert;
            }
        }
        return nullptr;
    }
    // The result tells whether the tap took effect; the tests expect false for hidden switches and
    // for switches whose change is still on its way.
    bool turn(int section, int row) { return Interaction::tap(switchAt(section, row)); }
    // The reader goes to another tab and comes back.
    void leaveAndComeBack() {
        window->setRootViewController(std::make_shared<ViewController>());
        window->setRootViewController(navigation);
        settle();
    }
    void dismissAlert() {
        if (visibleAlert()) {
            Interaction::pressAlertButton("OK");
        }
    }
    // Pairs of (product id, subscription id) that the screen's list marks active.
    Pairs shownOn() const {
        Pairs on;
        for (const auto& product : screen->productList()) {
            for (const auto& subscription : product.subscriptions) {
                if (subscription.isActive) {
                    on.emplace(product.productId, subscription.subscriptionId);
                }
            }
        }
        return on;
    }
    // Every pair the store offers for the app "test.vela.morvik", whatever this device has
    // switched on.
    Pairs everything() {
        Pairs all;
        for (const auto& product : push.store().products("test.vela.morvik")) {
            for (const auto& subscription : product.subscriptions) {
                all.emplace(product.productId, subscription.subscriptionId);
            }
        }
        return all;
    }
    // The "type" parameter of each recorded request, in the order the requests were sent.
    std::vector<std::string> requestTypes() {
        std::vector<std::string> types;
        for (const auto& request : push.serviceRequests()) {
            types.push_back(request.parameter("type"));
        }
        return types;
    }

    // Declared first, so the fake service is constructed before the client and registration and,
    // members being destroyed in reverse order, outlives them.
    PushServiceFixture push;
    std::shared_ptr<VelaPushClient> client = std::make_shared<VelaPushClient>();
    std::shared_ptr<VelaPushRegistration> registration = std::make_shared<VelaPushRegistration>(client);
    std::shared_ptr<VelaPushProductListViewController> screen;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<Window> window;
};

// All service traffic is held, so the screen stops after asking for the products, with its spinner
// running and no sections. Releasing the traffic lets the products and then this device's choices
// arrive.
TEST_F(PushProductListScreenTest, LoadsTheProductsThenThisDevicesChoicesThenShowsTheSwitches) {
    push.store().addNotification("test.vela.morvik", device, 2, 202);
    push.newsroom().setFault(newsroom::Route::parse("push.vela.test/*"), newsroom::Fault::held());
    show();
    ASSERT_TRUE(runUntil([&] { return push.serviceRequests("listappsub").size() == 1; }));
    EXPECT_TRUE(screen->activityIndicatorView()->isAnimating()) << "the products are loading";
    EXPECT_EQ(screen->theTableView()->numberOfSections(), 0);

    push.newsroom().clearFaults();
    settle();
    EXPECT_FALSE(screen->activityIndicatorView()->isAnimating());
    ASSERT_TRUE(screen->hasReceivedUserProductList());
    EXPECT_EQ(screen->theTableView()->numberOfSections(), 5) << "every product, the expired one too";
    EXPECT_FALSE(rowSpins(1, 1));
    EXPECT_TRUE(switchAt(1, 1)->isOn()) << "Vintersport is on for this device";
    // The switch's tag is the subscription id, 202 here.
    EXPECT_EQ(switchAt(1, 1)->tag(), 202);
    EXPECT_FALSE(switchAt(1, 0)->isOn());
    EXPECT_TRUE(screen->productList()[1].isActive);
    EXPECT_FALSE(screen->productList()[0].isActive);
    EXPECT_EQ(screen->productList()[4].name, "Sommer-OL 2024");
    EXPECT_TRUE(screen->productList()[4].expires);
    // Called only to scroll the first row into view, so that the screen description includes it.
    switchAt(0, 0);
    std::string shown = ScreenText::describe(window);
    EXPECT_NE(shown.find("  section \"Nyheter\"\n    row \"Siste nytt\" switch:off\n"), std::string::npos) << shown;
}

// after(1) lets the first request through and holds the ones after it: the products arrive but
// this device's choices do not. So the rows spin, the switches stay hidden and the status stays
// empty.
TEST_F(PushProductListScreenTest, WhileThisDevicesChoicesAreOnTheirWayTheRowsWait) {
    push.newsroom().setFault(newsroom::Route::parse("push.vela.test/*"), newsroom::Fault::held().after(1));
    show();
    ASSERT_TRUE(runUntil([&] { return push.serviceRequests("listusersub").size() == 1; }));
    EXPECT_FALSE(screen->activityIndicatorView()->isAnimating());
    EXPECT_EQ(screen->theTableView()->numberOfSections(), 5);
    EXPECT_TRUE(rowSpins(0, 0)) << "the row waits for this device's choices";
    EXPECT_TRUE(switchAt(0, 0)->isHidden());
    EXPECT_FALSE(screen->hasReceivedUserProductList());
    EXPECT_EQ(screen->statusText(), "") << "nothing has failed yet";
    push.newsroom().clearFaults();
    settle();
    EXPECT_TRUE(screen->hasReceivedUserProductList());
}

// Nothing spins for an answer that is not coming: what could not be loaded
// is said under the introduction (and once in an alert), and asked for again
// each time the reader comes back to the tab, until it has come.
TEST_F(PushProductListScreenTest, WhatCouldNotBeLoadedIsSaidAndAskedForAgainWhenTheTabAppears) {
    push.store().addNotification("test.vela.morvik", device, 2, 202);
    struct Case {
        const char* what;
        newsroom::Fault fault;
        bool tokenArrivesDuringTheOutage;
        const char* status;
        const char* alert;
    } cases[] = {
        {"the products", newsroom::Fault::down(), false, VelaPushProductListViewController::productsUnknownStatus,
         VelaPushProductListViewController::productsFailedMessage},
        {"the choices answered 500", newsroom::Fault::serverError().after(1), false,
         VelaPushProductListViewController::choicesUnknownStatus,
         VelaPushProductListViewController::choicesFailedMessage},
        {"the choices of a token arriving during an outage", newsroom::Fault::down(), true,
         VelaPushProductListViewController::choicesUnknownStatus,
         VelaPushProductListViewController::choicesFailedMessage},
    };
    UserDefaults::standardUserDefaults()->setBool(true, "isRegisteredForPush");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.tokenArrivesDuringTheOutage) {
            client->setDeviceId("0000000011111111");
            show();
            settle();
            push.newsroom().setFault(newsroom::Route::parse("push.vela.test/*"), c.fault);
            registration->didRegisterWithDeviceTokenDescription("<a1b2c3d4 e5f60718>");
        } else {
            push.newsroom().setFault(newsroom::Route::parse("push.vela.test/*"), c.fault);
            show();
        }
        settle();
        EXPECT_FALSE(screen->activityIndicatorView()->isAnimating()) << "no spinner for an answer not coming";
        // When the products themselves failed, the table has no sections and there is no row to
        // inspect.
        if (screen->theTableView()->numberOfSections() > 0) {
            EXPECT_FALSE(rowSpins(1, 1));
            EXPECT_TRUE(switchAt(1, 1)->isHidden()) << "no switch shows a state it does not know";
        }
        EXPECT_EQ(screen->statusText(), c.status);
        auto header = std::dynamic_pointer_cast<VelaPushTableHeader>(screen->theTableView()->tableHeaderView());
        ASSERT_TRUE(header);
        EXPECT_FALSE(header->statusLabel()->isHidden());
        EXPECT_EQ(header->statusLabel()->text(), c.status) << "said under the introduction";
        auto alert = visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), c.alert);
        dismissAlert();

        // Coming back while the fault still holds keeps the status text but shows no second alert.
        leaveAndComeBack();
        EXPECT_FALSE(visibleAlert()) << "the same failure is said once, under the introduction";
        EXPECT_EQ(screen->statusText(), c.status) << "still failing";
        dismissAlert();

        // Once the faults are cleared, coming back loads the choices, empties the status and shows
        // the store's on state.
        push.newsroom().clearFaults();
        leaveAndComeBack();
        ASSERT_TRUE(screen->hasReceivedUserProductList());
        EXPECT_EQ(screen->statusText(), "");
        EXPECT_TRUE(switchAt(1, 1)->isOn()) << "Vintersport is on for this device";
        EXPECT_FALSE(switchAt(1, 0)->isOn());
        EXPECT_FALSE(visibleAlert());
    }
}

// This device's list answered with an error page, a list broken off or bytes
// that are no list at all: taking it would show Vintersport off while the
// service has it on, and a tap would then send a change the reader never made.
TEST_F(PushProductListScreenTest, AnUnreadableListOfThisDevicesChoicesIsNoAnswer) {
    push.store().addNotification("test.vela.morvik", device, 2, 202);
    struct Case {
        const char* what;
        newsroom::Fault fault;
    } cases[] = {{"500", newsroom::Fault::serverError()},
                 {"garbage", newsroom::Fault::garbage()},
                 {"broken off", newsroom::Fault::truncated()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        push.newsroom().setFault(newsroom::Route::parse("push.vela.test/*"), c.fault.after(1));
        show();
        settle();
        ASSERT_EQ(push.serviceRequests("listusersub").size(), 1u);
        EXPECT_EQ(screen->theTableView()->numberOfSections(), 5) << "the products came";
        EXPECT_FALSE(screen->hasReceivedUserProductList());
        EXPECT_TRUE(switchAt(1, 1)->isHidden()) << "no switch shows a state it does not know";
        // The tap is refused, so no change can be sent for a state the screen does not know.
        EXPECT_FALSE(turn(1, 1));
        dismissAlert();
        push.newsroom().clearFaults();
        push.newsroom().clearRequests();
    }
    show();
    settle();
    ASSERT_TRUE(screen->hasReceivedUserProductList());
    EXPECT_TRUE(switchAt(1, 1)->isOn()) << "a whole answer is taken";
}

// Product 2 starts with nothing on. Its first notification is preceded by createsub; a second
// notification in the same product needs only addnotification.
TEST_F(PushProductListScreenTest, TheFirstNotificationOfAProductSubscribesAndTheLastOneOffLeavesIt) {
    show();
    settle();
    push.newsroom().clearRequests();

    ASSERT_TRUE(turn(1, 0));
    settle();
    EXPECT_EQ(requestTypes(), (std::vector<std::string>{"createsub", "addnotification"}));
    ASSERT_TRUE(turn(1, 2));
    settle();
    EXPECT_EQ(requestTypes().back(), "addnotification") << "the product was subscribed already";
    EXPECT_EQ(requestTypes().size(), 3u);
    EXPECT_EQ(push.store().switchedOnNotifications(device), (Pairs{{2, 201}, {2, 203}}));

    // Turning off a notification that is not the product's last sends one removenotification. For
    // the last one, the second request recorded after this clear must be removenotification;
    // anything that follows it is not checked.
    push.newsroom().clearRequests();
    ASSERT_TRUE(turn(1, 0));
    settle();
    EXPECT_EQ(requestTypes(), (std::vector<std::string>{"removenotification"}));
    ASSERT_TRUE(turn(1, 2));
    settle();
    auto types = requestTypes();
    ASSERT_GE(types.size(), 2u);
    EXPECT_EQ(types[1], "removenotification");
    EXPECT_TRUE(push.store().switchedOnNotifications(device).empty());
    EXPECT_FALSE(switchAt(1, 0)->isOn());
    EXPECT_FALSE(switchAt(1, 2)->isOn());
    EXPECT_FALSE(visibleAlert()) << "nothing went wrong";
}

// Held traffic keeps the first change unanswered. Its switch shows on but is disabled, and a
// second tap on it is refused.
TEST_F(PushProductListScreenTest, ASwitchTurnedWhileTheLastChangeIsSentWaitsItsTurn) {
    show();
    settle();
    push.newsroom().clearRequests();
    push.newsroom().setFault(newsroom::Route::parse("push.vela.test/*"), newsroom::Fault::held());

    ASSERT_TRUE(turn(0, 0));
    ASSERT_TRUE(runUntil([&] { return push.serviceRequests("createsub").size() == 1; }));
    EXPECT_TRUE(rowSpins(0, 0)) << "the change is on its way";
    EXPECT_TRUE(switchAt(0, 0)->isOn());
    EXPECT_FALSE(switchAt(0, 0)->isEnabled()) << "a change on its way cannot be turned again";
    EXPECT_FALSE(turn(0, 0));

    // A tap on another row is accepted and that row spins, yet no second request goes out until
    // the first change is answered.
    ASSERT_TRUE(turn(0, 1)) << "another switch takes the tap";
    EXPECT_TRUE(rowSpins(0, 1));
    EXPECT_EQ(push.serviceRequests().size(), 1u) << "the second change waits for the first";

    push.newsroom().clearFaults();
    settle();
    // After release, createsub is sent once for product 1, followed by both addnotification
    // requests in tap order.
    EXPECT_EQ(requestTypes(), (std::vector<std::string>{"createsub", "addnotification", "addnotification"}))
        << "the product is subscribed to once, and the changes go out in the reader's order";
    EXPECT_EQ(push.store().switchedOnNotifications(device), (Pairs{{1, 101}, {1, 102}}));
    EXPECT_FALSE(rowSpins(0, 0));
    EXPECT_TRUE(switchAt(0, 0)->isEnabled());
    EXPECT_TRUE(switchAt(0, 1)->isOn());
}

// A change whose answer went wrong, with the service failing on: the service
// may have acted (its answer was cut off) or not (it refused, or was not
// reached). The screen cannot tell, so it shows no switch for that row until
// the service says what it holds; once the service answers again, the switch
// shows that, and the reader hears that the choice was not saved only when
// it was not.
struct LostChange {
    const char* what;
    newsroom::Fault fault;
    int row;              // in Nyheter: 0 Siste nytt (off), 1 Store hendelser (on)
    bool onAtTheService;  // afterwards
};

// Combines the screen fixture with a parameter, so each LostChange case runs the same test body.
class PushChangeLostTest : public PushProductListScreenTest, public ::testing::WithParamInterface<LostChange> {};

TEST_P(PushChangeLostTest, TheSwitchShowsWhatTheServiceHoldsNeverAGuess) {
    const LostChange& c = GetParam();
    // Row 1 (subscription 102) starts on and row 0 (subscription 101) starts off. The fault is set
    // only after loading, so it hits the change and the re-read that follows it.
    push.store().addNotification("test.vela.morvik", device, 1, 102);
    show();
    settle();
    push.newsroom().setFault(newsroom::Route::parse("push.vela.test/*"), c.fault);
    ASSERT_TRUE(turn(0, c.row));
    settle();
    // Row r maps to subscription 101 + r: row 0 is 101 and row 1 is 102.
    EXPECT_EQ(push.store().switchedOnNotifications(device).count({1, 101 + c.row}), c.onAtTheService ? 1u : 0u)
        << "the fault does what the case says";

    // The device's choices could not be read again either: the state is unknown.
    EXPECT_FALSE(rowSpins(0, c.row)) << "nobody is being asked";
    EXPECT_TRUE(switchAt(0, c.row)->isHidden());
    // isUnconfirmed reports a subscription whose real state at the service is unknown, which is
    // why its switch stays hidden.
    EXPECT_TRUE(screen->isUnconfirmed(screen->productList()[0].subscriptions[c.row]));
    auto alert = visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Push-notifications");
    EXPECT_EQ(alert->message(), VelaPushProductListViewController::stateUnknownMessage);
    ASSERT_TRUE(Interaction::pressAlertButton("OK"));
    std::size_t sent = push.serviceRequests().size();
    turn(0, c.row);
    settle();
    // The request count taken before the tap must not grow: a hidden switch sends nothing.
    EXPECT_EQ(push.serviceRequests().size(), sent) << "a switch of unknown state sends nothing";

    // The service is back; the reader comes back to the screen.
    push.newsroom().clearFaults();
    window->setRootViewController(std::make_shared<ViewController>());
    window->setRootViewController(navigation);
    settle();
    EXPECT_FALSE(rowSpins(0, c.row));
    EXPECT_EQ(switchAt(0, c.row)->isOn(), c.onAtTheService);
    EXPECT_EQ(screen->productList()[0].subscriptions[c.row].isActive, c.onAtTheService);
    // The reader wanted row 0 turned on and row 1 turned off. The not-saved alert appears only
    // when the service's state differs from that wish.
    bool wanted = c.row == 0;
    alert = visibleAlert();
    if (c.onAtTheService == wanted) {
        EXPECT_FALSE(alert) << "the choice was saved: " << alert->message();
    } else {
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "Your choice could not be saved. Please try again later.");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PushChangeLostTest,
    ::testing::Values(LostChange{"answer cut off after switching on", newsroom::Fault::cutOff(), 0, true},
                      LostChange{"answer cut off after switching off", newsroom::Fault::cutOff(), 1, false},
                      LostChange{"switching on refused", newsroom::Fault::serverError(), 0, false},
                      LostChange{"switching off not reached", newsroom::Fault::down(), 1, true}),
    [](const ::testing::TestParamInfo<LostChange>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) {
                name += *c;
            }
        }
        return name;
    });

// The service refuses a notification it does not know (404) and answers
// everything else: the device's choices asked for right after the refusal
// decide what the switch shows and whether the reader is told.
TEST_F(PushProductListScreenTest, AfterARefusalTheSwitchShowsTheServicesAnswerAtOnce) {
    // Subscription 199 is injected straight into the screen through didReceiveProductList, and the
    // service does not know it. So any change to it is refused and the re-read shows it off.
    show();
    settle();
    VelaPushProduct news(1, "Nyheter");
    news.subscriptions = {VelaPushSubscription(1, 101, "Siste nytt"), VelaPushSubscription(1, 199, "Ukjent")};
    VelaPushProduct newsChosen = news;
    newsChosen.subscriptions = {VelaPushSubscription(1, 199, "Ukjent")};

    struct Case {
        const char* what;
        bool shownOn;
        const char* alert;  // none when the service holds what the reader chose
    } cases[] = {
        {"switched on, not saved", false, "Your choice could not be saved. Please try again later."},
        {"switched off, and off it is", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->didReceiveProductList(VelaPushProductList{{news}});
        settle();
        // In the second case the injected choices show 199 as on, so the tap is a turn-off, which
        // leaves the service in the state the reader wanted.
        if (c.shownOn) {
            screen->didReceiveUserProductList(VelaPushProductList{{newsChosen}});
        }
        ASSERT_EQ(switchAt(0, 1)->isOn(), c.shownOn);
        std::size_t asked = push.serviceRequests("listusersub").size();
        ASSERT_TRUE(turn(0, 1));
        settle();
        EXPECT_EQ(push.serviceRequests("listusersub").size(), asked + 1) << "the choices are asked for again";
        EXPECT_FALSE(rowSpins(0, 1));
        EXPECT_FALSE(switchAt(0, 1)->isOn()) << "the service holds nothing of it";
        auto alert = visibleAlert();
        if (c.alert) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message(), c.alert);
            ASSERT_TRUE(Interaction::pressAlertButton("OK"));
        } else {
            EXPECT_FALSE(alert);
        }
    }
}

TEST_F(PushProductListScreenTest, AProductWhoseTimeIsOverIsNotOffered) {
    // The clock stands at 2013-05-01 12:00 UTC.
    push.store().addProduct("test.vela.morvik",
                            {6, "Påske 2013", "2013-04-01T23:59:59.000+0200", {{601, "Påskefjellet"}}});
    push.store().addProduct("test.vela.morvik", {7, "Mai 2013", "2013-05-31T23:59:59.000+0200", {{701, "17. mai"}}});
    show();
    settle();
    std::string names;
    for (const auto& product : screen->productList()) {
        names += product.name + "; ";
    }
    EXPECT_EQ(names, "Nyheter; Sport; Vær; Valg 2029; Sommer-OL 2024; Mai 2013; ");
    EXPECT_EQ(ScreenText::describe(window).find("Påske"), std::string::npos);
}

// Before the token the device has no id of its own at the service: the
// placeholder is every device's. The reader's choices wait on the phone and
// go under the token's id when it arrives, whether or not the device's first
// registration runs then; nothing is asked or sent under the placeholder.
TEST_F(PushProductListScreenTest, ChoicesMadeBeforeTheTokenAreKeptAndSavedUnderItsId) {
    const std::string token = "<a1b2c3d4 e5f60718>";
    struct Case {
        const char* what;
        bool registeredBefore;
    } cases[] = {{"the first registration runs with the token", false}, {"a device registered before", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults::standardUserDefaults()->removeObjectForKey("isRegisteredForPush");
        // Clears what the previous case switched on, so each case starts from an empty store for
        // this device.
        for (const auto& [productId, subscriptionId] : push.store().switchedOnNotifications(device)) {
            push.store().removeNotification("test.vela.morvik", device, productId, subscriptionId);
        }
        push.newsroom().clearRequests();
        Pairs before = everything();
        if (c.registeredBefore) {
            UserDefaults::standardUserDefaults()->setBool(true, "isRegisteredForPush");
            push.store().addNotification("test.vela.morvik", device, 2, 201);
            push.store().addNotification("test.vela.morvik", device, 1, 101);
            before = {{2, 201}, {1, 101}};
        }
        client->setDeviceId(placeholder);
        show();
        settle();
        if (c.registeredBefore) {
            EXPECT_EQ(screen->statusText(), VelaPushProductListViewController::awaitingTokenRegisteredStatus);
            EXPECT_TRUE(switchAt(1, 0)->isHidden()) << "only the service knows this device's choices";
        } else {
            EXPECT_EQ(screen->statusText(), VelaPushProductListViewController::awaitingTokenStatus);
            EXPECT_EQ(shownOn(), everything()) << "what the first registration will make them";
            ASSERT_TRUE(turn(1, 0));  // Fotball off
            ASSERT_TRUE(turn(0, 0));  // Siste nytt off, then on again
            ASSERT_TRUE(turn(0, 0));
            ASSERT_TRUE(turn(0, 1));  // Store hendelser off
            settle();
            show();  // the next launch, still without the token
            settle();
            EXPECT_FALSE(switchAt(1, 0)->isOn()) << "kept on the phone";
            EXPECT_TRUE(switchAt(0, 0)->isOn());
            // Subscription 101 was turned off and on again, so it stays in the expected set; 201
            // and 102 ended off.
            before.erase({2, 201});
            before.erase({1, 102});
        }
        EXPECT_FALSE(visibleAlert());
        for (const auto& request : push.serviceRequests()) {
            EXPECT_NE(request.parameter("deviceid"), placeholder) << request.parameter("type");
        }
        EXPECT_TRUE(push.store().switchedOnNotifications(placeholder).empty());

        // The token arrives while the screen is out of the window. The kept choices must still be
        // sent under the token's id, and the key they were kept under removed.
        window->setRootViewController(std::make_shared<ViewController>());  // the reader is elsewhere
        registration->didRegisterWithDeviceTokenDescription(token);
        settle();
        EXPECT_EQ(push.store().switchedOnNotifications(device), before);
        window->setRootViewController(navigation);
        settle();
        ASSERT_TRUE(screen->hasReceivedUserProductList());
        EXPECT_EQ(shownOn(), before) << "the service's answer for the token's id";
        EXPECT_EQ(screen->statusText(), "");
        EXPECT_FALSE(visibleAlert());
        EXPECT_TRUE(UserDefaults::standardUserDefaults()->objectForKey("pushChoicesAwaitingToken").isNone())
            << "sent, and no longer kept";
    }
}

// The answers are released only after the screen has left the window. They are still taken in, and
// coming back shows them.
TEST_F(PushProductListScreenTest, AnswersArrivingAfterTheScreenWasLeftAreKeptOrDropped) {
    push.store().addNotification("test.vela.morvik", device, 1, 101);
    push.newsroom().setFault(newsroom::Route::parse("push.vela.test/*"), newsroom::Fault::held());
    show();
    ASSERT_TRUE(runUntil([&] { return push.serviceRequests("listappsub").size() == 1; }));

    // The reader goes elsewhere: the screen stays, out of the window.
    auto elsewhere = std::make_shared<ViewController>();
    window->setRootViewController(elsewhere);
    push.newsroom().clearFaults();
    settle();
    EXPECT_TRUE(screen->hasReceivedUserProductList());
    window->setRootViewController(navigation);
    settle();
    EXPECT_TRUE(switchAt(0, 0)->isOn()) << "coming back shows what arrived meanwhile";

    // A screen that has gone hears nothing.
    push.newsroom().setFault(newsroom::Route::parse("push.vela.test/*"), newsroom::Fault::held());
    auto gone = std::make_shared<VelaPushProductListViewController>(client, registration);
    gone->view();
    ASSERT_TRUE(runUntil([&] { return push.serviceRequests("listappsub").size() == 2; }));
    std::weak_ptr<VelaPushProductListViewController> watched = gone;
    gone.reset();
    EXPECT_TRUE(watched.expired());
    push.newsroom().clearFaults();
    settle();
    EXPECT_EQ(push.serviceRequests("listusersub").size(), 1u) << "nobody asked for the device's list again";
}

// The document goes through a parser whose action targets the screen's didReceiveProductList
// without keeping the screen alive, and the result replaces the screen's list.
TEST_F(PushProductListScreenTest, UnreadableRecordsOfTheListAreDroppedAndTheRestShown) {
    show();
    settle();
    const std::string document =
        "<products>"
        "<subscription id=\"900\" name=\"Foreldreløs\"/>"
        "<product id=\"1\" name=\"Nyheter\" expires=\"i morgen\"><subscription id=\"101\" name=\"Siste nytt\"/></product>"
        "<product name=\"Uten id\"><subscription id=\"7\" name=\"Sju\"/></product>"
        "<product id=\"2\" name=\"Sport\"><subscription id=\"201\" name=\"Fotball\"/></product>"
        "</products>";
    auto parser = std::make_shared<VelaPushProductListParser>(
        VelaPushProductListAction(std::weak_ptr<VelaPushProductListViewController>(screen),
                                  &VelaPushProductListViewController::didReceiveProductList));
    parser->parseData(Data(document.begin(), document.end()));
    settle();

    const auto& products = screen->productList();
    // Three products survive: the stray subscription 900 is dropped, the unreadable expiry becomes
    // none, and the product without an id reads as 0.
    ASSERT_EQ(products.size(), 3u);
    EXPECT_EQ(products[0].name, "Nyheter");
    EXPECT_FALSE(products[0].expires) << "an unreadable expiry is no expiry";
    EXPECT_EQ(products[1].productId, 0u) << "a product without id is read as id 0";
    EXPECT_EQ(products[2].subscriptions.size(), 1u);
    for (const auto& product : products) {
        for (const auto& subscription : product.subscriptions) {
            EXPECT_NE(subscription.subscriptionId, 900u) << "a notification outside any product belongs to none";
        }
    }
    std::string shown = ScreenText::describe(window);
    EXPECT_NE(shown.find("row \"Fotball\""), std::string::npos) << shown;
}

TEST_F(PushProductListScreenTest, TwoProductsSharingANotificationIdEachKeepTheirOwnSwitch) {
    // Product 6 reuses subscription id 101, which Nyheter also has. Section 5, row 0 must switch
    // the pair (6, 101) and leave Nyheter's 101 off.
    push.store().addProduct("test.vela.morvik", {6, "Lokalt", "", {{101, "Morvik"}}});
    show();
    settle();
    ASSERT_EQ(screen->productList().size(), 6u);
    ASSERT_TRUE(turn(5, 0));
    settle();
    EXPECT_EQ(push.store().switchedOnNotifications(device), (Pairs{{6, 101}}))
        << "the switch in Lokalt's row, not Nyheter's notification of the same id";
    EXPECT_FALSE(screen->productList()[0].subscriptions[0].isActive);
}

// The reader switches (1, 102) on and then off. A first registration that runs afterwards with the
// screen's list must turn on the other notifications as usual but skip the one the reader turned
// off.
TEST_F(PushProductListScreenTest, AReadersChoiceIsNotUndoneByAnUnfinishedRegistration) {
    show();
    settle();
    ASSERT_TRUE(turn(0, 1));
    settle();
    ASSERT_TRUE(turn(0, 1));
    settle();
    ASSERT_TRUE(push.store().switchedOnNotifications(device).empty());

    // The first registration now runs (its token arrived late).
    registration->registerForPushProducts(VelaPushProductList{screen->productList()});
    settle();
    auto on = push.store().switchedOnNotifications(device);
    EXPECT_EQ(on.count({1, 102}), 0u) << "the reader switched it off";
    EXPECT_EQ(on.count({1, 101}), 1u) << "the others are switched on as usual";
}

}  // namespace
