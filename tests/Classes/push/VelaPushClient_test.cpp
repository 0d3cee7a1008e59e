/*
 * These tests check the push client against the fixture's local subscription service. They cover
 * the authentication header it builds: a digest of nonce, created time and password, a nonce from
 * the random source in decimal, and a created time in the device's local zone marked with Z. They
 * also cover the parameters each operation sends, what the service records per device, and how
 * product lists are delivered. Each test gets a fresh fixture, a new client and a receiver. List
 * calls answer later, so tests run the main run loop until idle before checking the receiver.
 * Header fields are parsed back with one anchored regular expression, so tests can compare single
 * fields.
 */
#include "Classes/push/VelaPushClient.h"

#include <gtest/gtest.h>

#include "PushServiceFixture.h"
#include "format/Regex.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/URLConnection.h"

using namespace platform;

namespace {

// Records how many times the client called back, the last list it gave, and whether every call
// came on the main thread.
class ListReceiver {
public:
    int calls = 0;
    VelaPushProductList products;
    // It starts true and is ANDed on each call, so one call off the main thread leaves it false.
    bool everyCallOnMainThread = true;

    void didReceiveProductList(const VelaPushProductList& received) {
        ++calls;
        products = received;
        everyCallOnMainThread = everyCallOnMainThread && RunLoop::main().isMainThread();
    }
};

struct HeaderFields {
    std::string username, digest, nonce, created;
};

// Splits the header into its four quoted fields, which may be empty but may not contain a quote.
// If the form does not match, it records a failure and returns empty fields so the test can go on.
HeaderFields readHeader(const std::string& header) {
    static const format::Regex form = format::Regex::compile(
        R"re(^UsernameToken Username="([^"]*)", PasswordDigest="([^"]*)", Nonce="([^"]*)", Created="([^"]*)"$)re");
    std::optional<format::RegexMatch> match = form.firstMatch(header);
    if (!match) {
        ADD_FAILURE() << "not a WSSE header: " << header;
        return {};
    }
    return {match->group(1), match->group(2), match->group(3), match->group(4)};
}

std::vector<std::uint32_t> productIds(const VelaPushProductList& products) {
    std::vector<std::uint32_t> ids;
    // An absent list gives no ids, the same as an empty one.
    for (const auto& product : products.value_or(std::vector<VelaPushProduct>{})) {
        ids.push_back(product.productId);
    }
    return ids;
}

class VelaPushClientTest : public ::testing::Test {
protected:
    // It is declared before the client, so the newsroom and host map exist when the client is
    // made, and it outlives the client.
    PushServiceFixture push;
    std::shared_ptr<VelaPushClient> client = std::make_shared<VelaPushClient>();
    std::shared_ptr<ListReceiver> receiver = std::make_shared<ListReceiver>();

    // The name is left empty because only the two ids reach the requests checked here.
    VelaPushSubscription subscription(std::uint32_t productId, std::uint32_t subscriptionId) {
        return VelaPushSubscription(productId, subscriptionId, "");
    }
    void runUntilAnswered() { RunLoop::main().runUntilIdle(10); }
};

TEST_F(VelaPushClientTest, StartsWithTheApplicationsCredentialsAndThePlaceholderDevice) {
    EXPECT_EQ(client->username(), "aaaa");
    EXPECT_EQ(client->password(), "zvkqt");
    EXPECT_EQ(client->phone(), "25274610");
    EXPECT_EQ(client->deviceId(), "4048734877DCEBDC4245821212BAABBA");
    EXPECT_EQ(client->appId(), "test.vela.morvik");
    EXPECT_EQ(client->serviceHost(), "push.vela.test");
    // defaultClient gives the same object on every call.
    EXPECT_EQ(VelaPushClient::defaultClient(), VelaPushClient::defaultClient());
}

TEST_F(VelaPushClientTest, DigestIsBase64OfSHA1OfNonceCreatedAndPassword) {
    // Reference values computed with Python's hashlib and base64.
    EXPECT_EQ(VelaPushClient::digestWithPassword("zvkqt", "2013-05-01T14:00:00Z", "1234567890"),
              "q1XCJpPsLJFsOG/gVnI0MJn0Jy8=");
    EXPECT_EQ(VelaPushClient::digestWithPassword("pæssord", "2024-02-29T23:59:59Z", "42"),
              "8M7ES2mGF5LMQyW53T9ixdZQyto=");
}

TEST_F(VelaPushClientTest, HeaderCarriesUserDigestNonceAndLocalTimeMarkedZ) {
    // With the random source fixed, the nonce and so the digest are known. The frozen noon UTC
    // shows as 14:00 because the fixture set UTC+2.
    Random::setSource([] { return 1234567890u; });
    EXPECT_EQ(client->authenticationHeader(),
              R"(UsernameToken Username="aaaa", PasswordDigest="q1XCJpPsLJFsOG/gVnI0MJn0Jy8=", )"
              R"(Nonce="1234567890", Created="2013-05-01T14:00:00Z")");
}

TEST_F(VelaPushClientTest, NonceIsTheRandomNumberInDecimal) {
    // The cases are zero, a small number and the largest 32-bit value. Each must appear as plain
    // decimal, with no padding, sign or wraparound.
    for (std::uint32_t number : {0u, 7u, 4294967295u}) {
        Random::setSource([number] { return number; });
        EXPECT_EQ(readHeader(VelaPushClient::authenticationHeaderWithUsername("u", "p")).nonce, std::to_string(number));
    }
}

TEST_F(VelaPushClientTest, CreatedFollowsTheDevicesTimeZone) {
    Date noon(PushServiceFixture::frozenNow);
    struct Case {
        const char* zone;
        const char* created;
    } cases[] = {{"UTC+2", "2013-05-01T14:00:00Z"},
                 {"UTC", "2013-05-01T12:00:00Z"},
                 {"UTC-05:30", "2013-05-01T06:30:00Z"},
                 {"UTC+14", "2013-05-02T02:00:00Z"}};
    // The cases read +2 as 14:00, UTC as 12:00 and -05:30 as 06:30, and +14 rolls into the next
    // day at 02:00. The Z stays in every case although the time is local.
    for (const Case& c : cases) {
        ASSERT_TRUE(TimeZone::setDefault(c.zone));
        EXPECT_EQ(VelaPushClient::createdTextForDate(noon), c.created) << c.zone;
    }
}

TEST_F(VelaPushClientTest, RequestSentAtNoonUTCInUTCPlus2CarriesTheDevicesLocalTime) {
    ASSERT_TRUE(client->addNotification(subscription(2, 201)));

    auto requests = push.serviceRequests("addnotification");
    ASSERT_EQ(requests.size(), 1u);
    HeaderFields header = readHeader(requests[0].headers.value("X-WSSE"));
    EXPECT_EQ(header.created, "2013-05-01T14:00:00Z");
    EXPECT_EQ(header.username, "aaaa");
    // The digest is recomputed from the header's own created and nonce fields, so it checks that
    // the header agrees with itself.
    EXPECT_EQ(header.digest, VelaPushClient::digestWithPassword("zvkqt", header.created, header.nonce));
}

TEST_F(VelaPushClientTest, TwoRequestsInTheSameSecondCarryDifferentNoncesAndDigests) {
    EXPECT_TRUE(client->addNotification(subscription(2, 201)));
    EXPECT_TRUE(client->removeNotification(subscription(2, 201)));

    auto requests = push.serviceRequests();
    ASSERT_EQ(requests.size(), 2u);
    HeaderFields first = readHeader(requests[0].headers.value("X-WSSE"));
    HeaderFields second = readHeader(requests[1].headers.value("X-WSSE"));
    // Both requests fall in the same frozen second, so created matches. The random source is not
    // fixed here, so nonces and digests must still differ.
    EXPECT_EQ(first.created, second.created);
    EXPECT_NE(first.nonce, second.nonce);
    EXPECT_NE(first.digest, second.digest);
}

TEST_F(VelaPushClientTest, EveryOperationSendsItsParameters) {
    client->setDeviceId("a1b2c3d4");
    VelaPushProduct sport(2, "Sport");
    sport.subscriptions = {subscription(2, 201)};
    client->subscribeToProduct(sport);
    client->addNotification(subscription(2, 201));
    client->removeNotification(subscription(2, 202));
    client->productListWithTarget(receiver, &ListReceiver::didReceiveProductList);
    client->userProductListWithTarget(receiver, &ListReceiver::didReceiveProductList);
    runUntilAnswered();

    using Parameters = std::multimap<std::string, std::string>;
    auto parametersOf = [&](const std::string& type) {
        auto requests = push.serviceRequests(type);
        // When there is not exactly one request of a type, a one-entry map with the count is
        // returned instead. A missing or doubled request then shows in the failure.
        return requests.size() == 1 ? requests[0].parameters
                                    : Parameters{{"requests", std::to_string(requests.size())}};
    };
    EXPECT_EQ(parametersOf("createsub"),
              (Parameters{{"type", "createsub"}, {"version", "1"}, {"productid", "2"}, {"deviceid", "a1b2c3d4"}}));
    EXPECT_EQ(parametersOf("addnotification"), (Parameters{{"type", "addnotification"},
                                                           {"appid", "test.vela.morvik"},
                                                           {"version", "1"},
                                                           {"productid", "2"},
                                                           {"subscriptionid", "201"},
                                                           {"deviceid", "a1b2c3d4"}}));
    EXPECT_EQ(parametersOf("removenotification"), (Parameters{{"type", "removenotification"},
                                                              {"appid", "test.vela.morvik"},
                                                              {"version", "1"},
                                                              {"productid", "2"},
                                                              {"subscriptionid", "202"},
                                                              {"deviceid", "a1b2c3d4"}}));
    EXPECT_EQ(parametersOf("listappsub"),
              (Parameters{{"type", "listappsub"}, {"appid", "test.vela.morvik"}, {"version", "1"}}));
    EXPECT_EQ(parametersOf("listusersub"),
              (Parameters{
                  {"type", "listusersub"}, {"appid", "test.vela.morvik"}, {"version", "1"}, {"deviceid", "a1b2c3d4"}}));
}

TEST_F(VelaPushClientTest, DefaultNotificationRequestsAreBuiltButNotSent) {
    client->setDeviceId("a1b2");
    URLRequest on = client->addDefaultNotification();
    URLRequest off = client->removeDefaultNotification();
    // The main loop is run before checking, so a request sent in the background would have
    // arrived. None does.
    RunLoop::main().runUntilIdle(30);

    EXPECT_TRUE(push.serviceRequests().empty());
    // Each built request must point at the service path, carry each parameter pair and have a WSSE
    // header set.
    for (const auto& [request, type] : {std::pair{on, "adddefaultnotification"}, {off, "removedefaultnotification"}}) {
        EXPECT_EQ(request.URL().rfind("http://push.vela.test/MobileMessaging-war/ipsubscription?", 0), 0u)
            << request.URL();
        for (const std::string& pair : {"type=" + std::string(type), std::string("appid=test.vela.morvik"),
                                        std::string("version=1"), std::string("deviceid=a1b2")}) {
            EXPECT_NE(request.URL().find(pair), std::string::npos) << request.URL();
        }
        EXPECT_FALSE(request.valueForHTTPHeaderField("X-WSSE").empty());
    }
}

TEST_F(VelaPushClientTest, SubscribingIsRecordedAndReportsTheServicesStatus) {
    client->setDeviceId("feed01");
    EXPECT_TRUE(client->subscribeToProduct(VelaPushProduct(3, "Vær")));
    // The service refuses the unknown product 999 and the call reports false. Both createsub
    // requests are still sent, but only product 3 is recorded.
    EXPECT_FALSE(client->subscribeToProduct(VelaPushProduct(999, "Nothing")));

    EXPECT_EQ(push.store().subscribedProducts("feed01"), std::set<std::uint32_t>{3});
    auto requests = push.serviceRequests("createsub");
    ASSERT_EQ(requests.size(), 2u);
}

TEST_F(VelaPushClientTest, SwitchingNotificationsOnAndOffReachesTheService) {
    client->setDeviceId("feed02");
    client->addNotification(subscription(1, 101));
    client->addNotification(subscription(2, 202));
    client->removeNotification(subscription(1, 101));

    using Pairs = std::set<std::pair<std::uint32_t, std::uint32_t>>;
    // On 101, on 202, then off 101 leaves only the pair (2, 202) switched on.
    EXPECT_EQ(push.store().switchedOnNotifications("feed02"), (Pairs{{2, 202}}));
}

TEST_F(VelaPushClientTest, UnsubscribingSwitchesOffEveryNotificationOfTheProduct) {
    client->setDeviceId("feed03");
    for (std::uint32_t id : {201u, 202u, 203u}) {
        client->addNotification(subscription(2, id));
    }
    client->addNotification(subscription(1, 101));
    VelaPushProduct sport(2, "Sport");
    sport.subscriptions = {subscription(2, 201), subscription(2, 202), subscription(2, 203)};

    // Unsubscribing sends one removenotification per subscription of the product, three here, and
    // no createsub. Product 1's notification stays on.
    EXPECT_TRUE(client->unsubscribeToProduct(sport));

    using Pairs = std::set<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(push.store().switchedOnNotifications("feed03"), (Pairs{{1, 101}}));
    EXPECT_EQ(push.serviceRequests("removenotification").size(), 3u);
    EXPECT_TRUE(push.serviceRequests("createsub").empty());
}

TEST_F(VelaPushClientTest, ProductListAnswersOnTheMainThreadWithEveryProduct) {
    client->productListWithTarget(receiver, &ListReceiver::didReceiveProductList);
    // The callback must not happen inside the call. It comes only once the run loop runs.
    EXPECT_EQ(receiver->calls, 0) << "the list arrives later, not during the call";
    runUntilAnswered();

    ASSERT_EQ(receiver->calls, 1);
    EXPECT_TRUE(receiver->everyCallOnMainThread);
    EXPECT_EQ(productIds(receiver->products), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    // Products arrive in the service's order. Index 1 is product 2 with three subscriptions and no
    // expiry, and index 2 has one.
    const VelaPushProduct& sport = receiver->products->at(1);
    EXPECT_EQ(sport.name, "Sport");
    EXPECT_FALSE(sport.expires.has_value());
    ASSERT_EQ(sport.subscriptions.size(), 3u);
    EXPECT_EQ(sport.subscriptions[0].name, "Fotball");
    EXPECT_EQ(sport.subscriptions[0].productId, 2u);
    const VelaPushProduct& weather = receiver->products->at(2);
    EXPECT_EQ(weather.name, "Vær");
    ASSERT_TRUE(weather.expires.has_value());
    EXPECT_EQ(weather.expires->timeIntervalSince1970(), 1932760799);  // 2031-03-31T21:59:59Z
}

TEST_F(VelaPushClientTest, UserProductListHoldsOnlyWhatThisDeviceSwitchedOn) {
    client->setDeviceId("feed04");
    client->subscribeToProduct(VelaPushProduct(2, "Sport"));
    client->addNotification(subscription(2, 203));
    // A second client with another device id switches on a notification that must not appear in
    // this device's list.
    auto other = std::make_shared<VelaPushClient>();
    other->setDeviceId("other");
    other->addNotification(subscription(1, 101));

    client->userProductListWithTarget(receiver, &ListReceiver::didReceiveProductList);
    runUntilAnswered();

    ASSERT_EQ(receiver->calls, 1);
    // Only the product this device subscribed to, with only the one notification it switched on,
    // is listed.
    ASSERT_EQ(productIds(receiver->products), std::vector<std::uint32_t>{2});
    ASSERT_EQ(receiver->products->at(0).subscriptions.size(), 1u);
    EXPECT_EQ(receiver->products->at(0).subscriptions[0].subscriptionId, 203u);
}

TEST_F(VelaPushClientTest, AListForATargetThatHasGoneCallsNobody) {
    client->productListWithTarget(receiver, &ListReceiver::didReceiveProductList);
    std::weak_ptr<ListReceiver> gone = receiver;
    receiver.reset();
    runUntilAnswered();

    // The client did not keep the target alive, and the request was still sent once.
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(push.serviceRequests("listappsub").size(), 1u);
}

TEST_F(VelaPushClientTest, ListWhoseConnectionFailsNeverAnswers) {
    push.newsroom().setFault(newsroom::Route{"push.vela.test", "*"}, newsroom::Fault::down());
    client->productListWithTarget(receiver, &ListReceiver::didReceiveProductList);
    runUntilAnswered();

    EXPECT_EQ(receiver->calls, 0);
    // With the connection failing there is no callback, and no connection is left open.
    EXPECT_EQ(URLConnection::connectionsInFlight(), 0);
}

TEST_F(VelaPushClientTest, ListAnsweredWithoutAProductDocumentGivesNoProducts) {
    for (newsroom::Fault fault : {newsroom::Fault::serverError(), newsroom::Fault::garbage()}) {
        push.newsroom().setFault(newsroom::Route{"push.vela.test", "*"}, fault);
        auto answered = std::make_shared<ListReceiver>();
        client->productListWithTarget(answered, &ListReceiver::didReceiveProductList);
        runUntilAnswered();

        ASSERT_EQ(answered->calls, 1) << fault.name();
        // A server error or a body that is not a product document still calls back once, with an
        // absent or empty list.
        EXPECT_TRUE(!answered->products || answered->products->empty()) << fault.name();
    }
}

TEST_F(VelaPushClientTest, RequestsRefusedByTheServiceAreReportedAsNotTaken) {
    push.newsroom().setFault(newsroom::Route{"push.vela.test", "*"}, newsroom::Fault::serverError());
    EXPECT_FALSE(client->addNotification(subscription(2, 201)));
    EXPECT_FALSE(client->subscribeToProduct(VelaPushProduct(2, "Sport")));
    push.newsroom().clearFaults();
    // A host other than the service's makes the send itself fail, which is also reported as false.
    client->setServiceHost("nowhere.invalid.test");
    EXPECT_FALSE(client->removeNotification(subscription(2, 201)));
}

}  // namespace
