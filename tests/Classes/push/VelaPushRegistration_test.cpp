/*
 * Tests how the push registration turns a device token into a device id, subscribes that id to the
 * products and notifications the push service fixture offers, and records completion in user
 * defaults so later launches send nothing. Each launch is modelled by a fresh registration that
 * shares one client and is run until the main run loop is idle. Faults set on the fixture's
 * newsroom routes make the service fail, hold its answers, or go down after a count of requests.
 * They check that failures are not remembered as done, that a held service does not block the main
 * thread, and that a partial run resumes with only what is left.
 */
#include "Classes/push/VelaPushRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "PushServiceFixture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLTimeoutCeiling.h"
#include "platform/foundation/UserDefaults.h"

using namespace platform;

namespace {

using Pairs = std::set<std::pair<std::uint32_t, std::uint32_t>>;

// Builds a fixed 32-byte token. Each byte is index * 37 + 171, reduced modulo 256 by the cast:
// index 0 gives 171, and index 3 gives 282 - 256 = 26.
Data deviceToken() {
    Data token;
    for (int index = 0; index < 32; ++index) {
        token.push_back(static_cast<std::uint8_t>(index * 37 + 171));
    }
    return token;
}

// Every character that is not a hexadecimal digit is dropped from the printed description: angle
// brackets, spaces, a dash and a newline all vanish, and "<>" yields an empty id.
TEST(VelaPushDeviceTokenTest, PrintedTokenBecomesItsLowerCaseHexadecimalDigits) {
    struct Case {
        const char* printed;
        const char* deviceId;
    } cases[] = {
        {"<a1b2 c3d4>", "a1b2c3d4"},
        {"<a1b2c3d4 e5f60718>", "a1b2c3d4e5f60718"},
        {"<>", ""},
        {"a1-b2\n", "a1b2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VelaPushRegistration::deviceIdFromTokenDescription(c.printed), c.deviceId) << c.printed;
    }
}

TEST(VelaPushDeviceTokenTest, TokenIsPrintedInGroupsOfFourBytes) {
    // Six bytes make one full group of four and a trailing group of two, so the last group may be
    // short.
    EXPECT_EQ(VelaPushRegistration::deviceTokenDescription({0xa1, 0xb2, 0xc3, 0xd4, 0x05, 0x06}), "<a1b2c3d4 0506>");
    std::string printed = VelaPushRegistration::deviceTokenDescription(deviceToken());
    // 32 bytes print as 64 hex digits in 8 groups of eight digits, with 7 spaces between the
    // groups and two angle brackets around them.
    EXPECT_EQ(printed.size(), 2 + 64 + 7u);
    EXPECT_EQ(printed.front(), '<');
    EXPECT_EQ(printed.back(), '>');
}

// One fixture service and one client are shared by all launches in a test, so the device id that
// one launch sets on the client is the one later registrations and removals use.
class VelaPushRegistrationTest : public ::testing::Test {
protected:
    PushServiceFixture push;
    std::shared_ptr<VelaPushClient> client = std::make_shared<VelaPushClient>();

    // What a launch does with the token: a new registration each time, as
    // each launch makes its own application delegate.
    void launchWithToken(const Data& token) {
        auto registration = std::make_shared<VelaPushRegistration>(client);
        registration->didRegisterWithDeviceToken(token);
        RunLoop::main().runUntilIdle(10);
    }

    // Collects every (product id, subscription id) pair the store offers for the application. This
    // is the full set a completed registration is expected to switch on.
    Pairs everyNotificationOffered() {
        Pairs all;
        for (const auto& product : push.store().products("test.vela.morvik")) {
            for (const auto& subscription : product.subscriptions) {
                all.emplace(product.productId, subscription.subscriptionId);
            }
        }
        return all;
    }
};

// No token has arrived yet, so the single request that adding a notification sends carries a fixed
// 32-character device id in place of a real one.
TEST_F(VelaPushRegistrationTest, BeforeAnyTokenRequestsCarryThePlaceholder) {
    client->addNotification(VelaPushSubscription(1, 101, ""));
    auto requests = push.serviceRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].parameter("deviceid"), "4048734877DCEBDC4245821212BAABBA");
    EXPECT_EQ(requests[0].parameter("deviceid").size(), 32u);
}

TEST_F(VelaPushRegistrationTest, FirstLaunchSubscribesToEverythingAndLaterLaunchesDoNot) {
    launchWithToken(deviceToken());

    std::string deviceId = client->deviceId();
    // The id is the token's 32 bytes as 64 lower-case hex digits, the same value as printing the
    // token and reading the id back from that text.
    EXPECT_EQ(deviceId.size(), 64u);
    EXPECT_EQ(deviceId.find_first_not_of("0123456789abcdef"), std::string::npos) << deviceId;
    EXPECT_EQ(deviceId, VelaPushRegistration::deviceIdFromTokenDescription(
                            VelaPushRegistration::deviceTokenDescription(deviceToken())));

    EXPECT_EQ(push.store().subscribedProducts(deviceId), (std::set<std::uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(push.store().switchedOnNotifications(deviceId), everyNotificationOffered());
    // Every request except the product listing must carry the new id.
    for (const auto& request : push.serviceRequests()) {
        if (request.parameter("type") != "listappsub") {
            EXPECT_EQ(request.parameter("deviceid"), deviceId) << request.target();
        }
    }
    // Each product is subscribed before its notifications are switched on.
    std::vector<std::string> order;
    // Requests are recorded in the order sent, as type:productid. The listing has no product id,
    // so its entry ends with the colon.
    for (const auto& request : push.serviceRequests()) {
        order.push_back(request.parameter("type") + ":" + request.parameter("productid"));
    }
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], "listappsub:");
    EXPECT_EQ(order[1], "createsub:1");
    EXPECT_EQ(order[2], "addnotification:1");
    // A complete registration is remembered in user defaults under isRegisteredForPush.
    EXPECT_TRUE(UserDefaults::standardUserDefaults()->boolForKey("isRegisteredForPush"));

    // Requests are cleared and the fixture's home restarted, so the second launch's requests are
    // counted alone. The defaults flag is still set, and with it that launch is expected to send
    // nothing.
    push.newsroom().clearRequests();
    push.home.restart();
    launchWithToken(deviceToken());

    EXPECT_TRUE(push.serviceRequests("createsub").empty());
    EXPECT_TRUE(push.serviceRequests("listappsub").empty());
    EXPECT_TRUE(push.serviceRequests().empty()) << "the default notification is not sent either";
}

TEST_F(VelaPushRegistrationTest, AProductWhoseTimeIsOverIsNotSubscribed) {
    // The clock stands at 2013-05-01 12:00 UTC.
    push.store().addProduct("test.vela.morvik",
                            {6, "Påske 2013", "2013-04-01T23:59:59.000+0200", {{601, "Påskefjellet"}}});
    // Product 6 ends before the fixture's clock and product 7 after it, so only 7 joins the five
    // base products. Skipping the ended one still counts as a complete registration.
    push.store().addProduct("test.vela.morvik", {7, "Mai 2013", "2013-05-31T23:59:59.000+0200", {{701, "17. mai"}}});
    launchWithToken(deviceToken());

    std::string deviceId = client->deviceId();
    EXPECT_EQ(push.store().subscribedProducts(deviceId), (std::set<std::uint32_t>{1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(push.store().switchedOnNotifications(deviceId).count({6, 601}), 0u);
    EXPECT_EQ(push.store().switchedOnNotifications(deviceId).count({7, 701}), 1u);
    EXPECT_TRUE(UserDefaults::standardUserDefaults()->boolForKey("isRegisteredForPush"))
        << "leaving it out is no failure";
}

// The product list can be delivered through an action bound to a shared delegate object and a
// member function. The delegate forwards the list to the registration and counts the calls, so
// exactly one answer is expected.
TEST_F(VelaPushRegistrationTest, DelegateCanBeTheTargetOfTheProductList) {
    struct Delegate {
        std::shared_ptr<VelaPushRegistration> registration;
        int answers = 0;
        void registerForPushProducts(const VelaPushProductList& products) {
            ++answers;
            registration->registerForPushProducts(products);
        }
    };
    auto delegate = std::make_shared<Delegate>();
    delegate->registration = std::make_shared<VelaPushRegistration>(client);

    // This description is expected to be accepted (true), and its device id becomes the hex digits
    // "a1b2c3d4e5f60718".
    EXPECT_TRUE(delegate->registration->didRegisterWithDeviceTokenDescription(
        "<a1b2c3d4 e5f60718>", VelaPushProductListAction(delegate, &Delegate::registerForPushProducts)));
    RunLoop::main().runUntilIdle(10);

    EXPECT_EQ(delegate->answers, 1);
    EXPECT_EQ(push.store().switchedOnNotifications("a1b2c3d4e5f60718"), everyNotificationOffered());
    EXPECT_TRUE(delegate->registration->isRegisteredForPush());
}

TEST_F(VelaPushRegistrationTest, AFailedRegistrationIsNotRememberedAsDone) {
    // A server error on every push route leaves the flag unset rather than false, so objectForKey
    // must find nothing.
    push.newsroom().setFault(newsroom::Route{"push.vela.test", "*"}, newsroom::Fault::serverError());
    launchWithToken(deviceToken());
    EXPECT_FALSE(UserDefaults::standardUserDefaults()->objectForKey("isRegisteredForPush"));

    push.newsroom().clearFaults();
    auto registration = std::make_shared<VelaPushRegistration>(client);
    // Product 999 is unknown to the store, so the service refuses its subscription and the
    // registration stays incomplete.
    VelaPushProduct unknown(999, "Gone");
    unknown.subscriptions = {VelaPushSubscription(999, 9, "x")};
    registration->registerForPushProducts(std::vector<VelaPushProduct>{unknown});
    RunLoop::main().runUntilIdle(10);
    EXPECT_FALSE(registration->isRegisteredForPush()) << "the service refused the product";

    // An absent list and an empty list are both expected to leave the registration incomplete, not
    // to count as nothing to do.
    registration->registerForPushProducts(std::nullopt);
    registration->registerForPushProducts(std::vector<VelaPushProduct>{});
    RunLoop::main().runUntilIdle(10);
    EXPECT_FALSE(registration->isRegisteredForPush());

    // With the faults cleared, a fresh launch registers fully, and the earlier registration object
    // also reports the registration as done.
    launchWithToken(deviceToken());
    EXPECT_TRUE(registration->isRegisteredForPush()) << "the next launch registers";
    EXPECT_EQ(push.store().switchedOnNotifications(client->deviceId()), everyNotificationOffered());
}

// A service that holds its answers: the main thread goes on while the
// registration waits, and the registration gives up at the first request
// that goes unanswered, not once for every product.
TEST_F(VelaPushRegistrationTest, AHeldServiceNeitherBlocksTheMainThreadNorIsAskedAgainThisLaunch) {
    // The timeout ceiling is cut to 1 so held requests time out fast. It is set back to 0 at the
    // end so later tests do not run under it.
    URLTimeoutCeiling::set(1);
    // after(1) lets the first request, the product list, through and holds every later one.
    push.newsroom().setFault(newsroom::Route{"push.vela.test", "*"}, newsroom::Fault::held().after(1));
    auto registration = std::make_shared<VelaPushRegistration>(client);
    registration->didRegisterWithDeviceToken(deviceToken());
    // The loop runs only until the first createsub is seen, so the checks below happen while that
    // request is still held.
    RunLoop::main().runUntil([&] { return !push.serviceRequests("createsub").empty(); }, 30);
    EXPECT_TRUE(registration->isSending()) << "the main thread runs while the answer is held";
    EXPECT_GT(RunLoop::main().outstandingActivities(), 0);

    // Once the held request times out, the registration gives up, and no request after it was ever
    // sent.
    RunLoop::main().runUntilIdle(30);
    EXPECT_TRUE(registration->hasGivenUp());
    EXPECT_EQ(push.serviceRequests().size(), 2u) << "the product list and one subscription, nothing after";
    // A later call on the same registration sends nothing, since giving up lasts for the rest of
    // the launch.
    registration->registerForPushProducts(std::vector<VelaPushProduct>{VelaPushProduct(1, "Nyheter")});
    RunLoop::main().runUntilIdle(30);
    EXPECT_EQ(push.serviceRequests().size(), 2u) << "given up for the rest of the launch";
    EXPECT_FALSE(registration->isRegisteredForPush());
    push.newsroom().clearFaults();
    URLTimeoutCeiling::set(0);
}

TEST_F(VelaPushRegistrationTest, AfterAPartialFailureTheNextLaunchSendsOnlyWhatIsLeft) {
    // The service answers the list, the first product and two of its
    // notifications, then goes down (the requests that fail never reach it).
    push.newsroom().setFault(newsroom::Route{"push.vela.test", "*"}, newsroom::Fault::down().after(4));
    launchWithToken(deviceToken());
    const std::string deviceId = client->deviceId();
    EXPECT_FALSE(UserDefaults::standardUserDefaults()->objectForKey("isRegisteredForPush"));
    const std::set<std::uint32_t> subscribedFirst = push.store().subscribedProducts(deviceId);
    const Pairs switchedOnFirst = push.store().switchedOnNotifications(deviceId);
    ASSERT_EQ(subscribedFirst, (std::set<std::uint32_t>{1}));
    ASSERT_EQ(switchedOnFirst.size(), 2u);
    const Pairs everything = everyNotificationOffered();
    // More than four offered pairs ensures that pairs remain to be sent beyond the two already
    // switched on.
    ASSERT_GT(everything.size(), 4u);

    // Before the next launch the reader switches off one notification that
    // went through and one that did not (one the service never switched on).
    auto registration = std::make_shared<VelaPushRegistration>(client);
    // wentThrough is the smallest pair already on. neverOn is the largest pair not yet on, taken
    // from the sorted set difference.
    const auto wentThrough = *switchedOnFirst.begin();
    Pairs notYetOn;
    std::set_difference(everything.begin(), everything.end(), switchedOnFirst.begin(), switchedOnFirst.end(),
                        std::inserter(notYetOn, notYetOn.end()));
    const auto neverOn = *notYetOn.rbegin();
    push.newsroom().clearFaults();
    // Each choice is removed on the service through the client and also remembered by the
    // registration, so the next launch does not switch it back on. Removing wentThrough leaves one
    // pair switched on.
    for (const auto& [productId, subscriptionId] : {wentThrough, neverOn}) {
        VelaPushSubscription choice(productId, subscriptionId, "");
        client->removeNotification(choice);
        registration->rememberReaderChoice(choice);
    }
    EXPECT_EQ(push.store().switchedOnNotifications(deviceId).size(), 1u);

    push.newsroom().clearRequests();
    push.home.restart();
    launchWithToken(deviceToken());

    EXPECT_TRUE(UserDefaults::standardUserDefaults()->boolForKey("isRegisteredForPush"));
    // The next launch subscribes the four remaining products and switches on everything except the
    // two pairs the reader turned off.
    EXPECT_EQ(push.store().subscribedProducts(deviceId), (std::set<std::uint32_t>{1, 2, 3, 4, 5}));
    Pairs expected = everything;
    expected.erase(wentThrough);
    expected.erase(neverOn);
    EXPECT_EQ(push.store().switchedOnNotifications(deviceId), expected) << "the reader's choices stand";
    // The second launch sends no createsub for product 1, which was already subscribed.
    for (const auto& request : push.serviceRequests("createsub")) {
        EXPECT_NE(request.parameter("productid"), "1") << "product 1 was subscribed to before";
    }
    Pairs sentAgain;
    for (const auto& request : push.serviceRequests("addnotification")) {
        sentAgain.emplace(std::stoul(request.parameter("productid")), std::stoul(request.parameter("subscriptionid")));
    }
    // Nothing in switchedOnFirst (two pairs, wentThrough among them) is resent, and neither is
    // neverOn. That is three fewer than the whole set.
    EXPECT_EQ(sentAgain.size(), everything.size() - 3) << "only what had not gone through, less the reader's choice";
    for (const auto& pair : switchedOnFirst) {
        EXPECT_FALSE(sentAgain.count(pair)) << pair.first << "/" << pair.second;
    }
    EXPECT_FALSE(sentAgain.count(neverOn));
    // Progress kept between launches under settledNotificationsKey is removed once the
    // registration finishes.
    EXPECT_FALSE(UserDefaults::standardUserDefaults()->objectForKey(VelaPushRegistration::settledNotificationsKey))
        << "a finished registration keeps no progress";

    // A third launch, with the flag set, sends no requests at all.
    push.newsroom().clearRequests();
    push.home.restart();
    launchWithToken(deviceToken());
    EXPECT_TRUE(push.serviceRequests().empty());
}

}  // namespace
