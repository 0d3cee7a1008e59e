/*
 * Tests the push subscription service the way a client reaches it. SetUp installs the service into
 * a fresh newsroom with a temporary data folder, starts the newsroom and points the HostMap at its
 * loopback port, so requests to push.vela.test land there. Each request carries an X-WSSE
 * UsernameToken header built with WSSEAuthenticator::digest and a new nonce, and the query's type
 * selects listing, subscribing or switching notifications. Results are checked in the XML answers
 * and directly in the service's store, including after a restart on the same folder. A last test
 * shows installServices giving each newsroom its own in-memory store when no folder is given.
 */
#include "newsroom/src/PushSubscriptionService.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "newsroom/src/Newsroom.h"
#include "newsroom/src/NewsroomServices.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/HostMap.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLConnection.h"
#include "support/TestEnvironment.h"

using namespace platform;
using newsroom::PushSubscriptionService;
using newsroom::PushSubscriptionStore;
using newsroom::WSSEAuthenticator;

namespace {

using Pairs = std::set<std::pair<std::uint32_t, std::uint32_t>>;

std::string makeTemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vela-push-service-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and creates the folder. On failure the empty string is
    // returned, which SetUp rejects before anything is written.
    char* made = ::mkdtemp(pattern.data());
    return made ? made : "";
}

// A newsroom of its own with the push service on a fresh data folder.
class PushSubscriptionServiceTest : public ::testing::Test {
protected:
    TestEnvironment environment{1367409600};  // 2013-05-01T12:00:00Z
    newsroom::Newsroom server;
    // Captured at construction and restored in TearDown, so later tests see the host map they
    // started with.
    HostMap previousHostMap = HostMap::current();
    std::string dataDirectory = makeTemporaryFolder();
    std::shared_ptr<PushSubscriptionService> service;
    // Raised before each header so no two headers share a nonce; the replay check depends on a
    // repeated one being refused.
    int nonce = 1000;

    void SetUp() override {
        ASSERT_FALSE(dataDirectory.empty());
        service = PushSubscriptionService::installIn(server, dataDirectory);
        ASSERT_TRUE(server.start());
        HostMap::setCurrent(HostMap(server.hostNames(), "127.0.0.1", server.port()));
    }
    void TearDown() override {
        server.stop();
        HostMap::setCurrent(previousHostMap);
        FileManager::removeItem(dataDirectory);
    }

    // A header as a device at UTC+2 writes it.
    std::string validHeader() {
        std::string number = std::to_string(++nonce);
        // This stamp is two hours past the environment's clock, so the service must accept a
        // Created time that far ahead.
        std::string created = "2013-05-01T14:00:00Z";
        return "UsernameToken Username=\"aaaa\", PasswordDigest=\"" +
               WSSEAuthenticator::digest("zvkqt", created, number) + "\", Nonce=\"" + number + "\", Created=\"" +
               created + "\"";
    }

    URLConnection::Result send(const std::string& query, const std::optional<std::string>& header) {
        URLRequest request("http://push.vela.test/MobileMessaging-war/ipsubscription?" + query, 10);
        if (header) {
            request.setValue(*header, "X-WSSE");
        }
        return URLConnection::sendSynchronousRequest(request);
    }
    URLConnection::Result send(const std::string& query) { return send(query, validHeader()); }

    static int status(const URLConnection::Result& result) {
        // A transport failure leaves no response. Returning 0 makes such a result fail the status
        // comparisons instead of dereferencing null.
        return result.response ? result.response->statusCode() : 0;
    }
    static std::string body(const URLConnection::Result& result) {
        return std::string(result.data.begin(), result.data.end());
    }
};

TEST_F(PushSubscriptionServiceTest, RefusesRequestsWithoutAValidHeader) {
    const std::string query = "type=listappsub&appid=test.vela.morvik&version=1";
    std::string good = validHeader();
    std::string tampered = good;
    // 16 is the length of PasswordDigest=", so this flips the low bit of the digest's first
    // character and keeps the header well formed.
    tampered[tampered.find("PasswordDigest=\"") + 16] ^= 1;

    auto refusedTampered = send(query, tampered);
    EXPECT_EQ(status(refusedTampered), 401);
    EXPECT_EQ(refusedTampered.response->valueForHTTPHeaderField("WWW-Authenticate"), "WSSE profile=\"UsernameToken\"");
    EXPECT_NE(body(refusedTampered).find("<status>unauthorized</status>"), std::string::npos);
    EXPECT_EQ(status(send(query, std::nullopt)), 401);
    EXPECT_EQ(status(send(query, "UsernameToken nonsense")), 401);

    EXPECT_EQ(status(send(query, good)), 200);
    // The identical header, nonce included, is refused the second time even though it passed the
    // first.
    EXPECT_EQ(status(send(query, good)), 401) << "a replayed header";
}

// A client cannot tell from the refusal whether the user name exists.
TEST_F(PushSubscriptionServiceTest, AWrongUserAndAWrongPasswordAreRefusedAlike) {
    const std::string query = "type=listappsub&appid=test.vela.morvik&version=1";
    auto headerFor = [&](const std::string& user, const std::string& password) {
        std::string number = std::to_string(++nonce);
        std::string created = "2013-05-01T14:00:00Z";
        return "UsernameToken Username=\"" + user + "\", PasswordDigest=\"" +
               WSSEAuthenticator::digest(password, created, number) + "\", Nonce=\"" + number + "\", Created=\"" +
               created + "\"";
    };
    auto wrongUser = send(query, headerFor("zzzz", "zvkqt"));
    auto wrongPassword = send(query, headerFor("aaaa", "zvkqT"));
    EXPECT_EQ(status(wrongUser), 401);
    EXPECT_EQ(status(wrongPassword), 401);
    // An unknown user and a wrong password get identical bodies.
    EXPECT_EQ(body(wrongUser), body(wrongPassword));
}

TEST_F(PushSubscriptionServiceTest, ListsTheApplicationsProducts) {
    auto answer = send("type=listappsub&appid=test.vela.morvik&version=1");
    ASSERT_EQ(status(answer), 200);
    EXPECT_EQ(answer.response->MIMEType(), "text/xml");
    std::string document = body(answer);
    for (const char* expected : {R"(<product id="1" name="Nyheter">)", R"(<subscription id="101" name="Siste nytt"/>)",
                                 R"(<product id="2" name="Sport">)",
                                 R"(<product id="3" name="Vær" expires="2031-03-31T23:59:59.000+0200">)"}) {
        EXPECT_NE(document.find(expected), std::string::npos) << expected << "\n" << document;
    }

    // An application id with no products yields a document without any product element.
    EXPECT_EQ(body(send("type=listappsub&appid=other.app&version=1")).find("<product "), std::string::npos);
}

TEST_F(PushSubscriptionServiceTest, RecordsSubscriptionsAndNotificationsPerDevice) {
    EXPECT_NE(body(send("type=createsub&version=1&productid=2&deviceid=d1")).find("<status>ok</status>"),
              std::string::npos);
    for (const char* subscription : {"201", "203"}) {
        EXPECT_EQ(status(send(std::string("type=addnotification&appid=test.vela.morvik&version=1&productid=2&"
                                          "subscriptionid=") +
                              subscription + "&deviceid=d1")),
                  200);
    }
    send(
        "type=addnotification&appid=test.vela.morvik&version=1&productid=1&subscriptionid=101&"
        "deviceid=d2");
    // Removing 201 leaves d1 with only 203 of product 2. d2's switch on product 1 is kept apart.
    send(
        "type=removenotification&appid=test.vela.morvik&version=1&productid=2&subscriptionid=201&"
        "deviceid=d1");

    EXPECT_EQ(service->store().subscribedProducts("d1"), std::set<std::uint32_t>{2});
    EXPECT_EQ(service->store().switchedOnNotifications("d1"), (Pairs{{2, 203}}));
    EXPECT_EQ(service->store().switchedOnNotifications("d2"), (Pairs{{1, 101}}));

    // listusersub shows only the device's subscribed product and its switched-on notifications.
    std::string mine = body(send("type=listusersub&appid=test.vela.morvik&version=1&deviceid=d1"));
    EXPECT_NE(mine.find(R"(<product id="2" name="Sport">)"), std::string::npos) << mine;
    EXPECT_NE(mine.find(R"(<subscription id="203")"), std::string::npos) << mine;
    EXPECT_EQ(mine.find(R"(<subscription id="201")"), std::string::npos) << mine;
    EXPECT_EQ(mine.find(R"(<product id="1")"), std::string::npos) << mine;
}

TEST_F(PushSubscriptionServiceTest, AnswersMalformedRequestsWithoutRecordingThem) {
    // A bad version, a non-numeric or missing id, a missing appid or type, and an unknown type
    // give 400. A product or subscription that does not exist for the application gives 404,
    // including subscription 101 under product 2.
    struct Case {
        const char* query;
        int status;
    } cases[] = {
        {"type=createsub&version=2&productid=2&deviceid=d3", 400},
        {"type=createsub&version=1&productid=two&deviceid=d3", 400},
        {"type=createsub&version=1&productid=2", 400},
        {"type=createsub&version=1&productid=99&deviceid=d3", 404},
        {"type=addnotification&version=1&productid=2&subscriptionid=201&deviceid=d3", 400},
        {"type=addnotification&appid=test.vela.morvik&version=1&productid=2&subscriptionid=101&"
         "deviceid=d3",
         404},
        {"type=addnotification&appid=other.app&version=1&productid=2&subscriptionid=201&deviceid="
         "d3",
         404},
        {"type=addnotification&appid=test.vela.morvik&version=1&productid=2&deviceid=d3", 400},
        {"type=dropeverything&appid=test.vela.morvik&version=1&productid=2&deviceid=d3", 400},
        {"appid=test.vela.morvik&version=1", 400},
    };
    for (const Case& c : cases) {
        auto answer = send(c.query);
        EXPECT_EQ(status(answer), c.status) << c.query;
        EXPECT_EQ(body(answer).find("<status>ok</status>"), std::string::npos) << c.query;
    }
    // Device d3 appears in every case, and none of them left a product or a switch behind.
    EXPECT_TRUE(service->store().subscribedProducts("d3").empty());
    EXPECT_TRUE(service->store().switchedOnNotifications("d3").empty());
}

TEST_F(PushSubscriptionServiceTest, RecordsSurviveARestartAndTheSeedIsNotRepeated) {
    send("type=createsub&version=1&productid=4&deviceid=d4");
    send(
        "type=addnotification&appid=test.vela.morvik&version=1&productid=4&subscriptionid=402&"
        "deviceid=d4");
    std::size_t products = service->store().products("test.vela.morvik").size();
    // Releases the test's reference before a second service opens the same folder.
    service.reset();

    PushSubscriptionService restarted(dataDirectory);
    // The product count matches the first run, so opening an existing folder does not add the seed
    // products again.
    EXPECT_EQ(restarted.store().products("test.vela.morvik").size(), products);
    EXPECT_EQ(restarted.store().subscribedProducts("d4"), std::set<std::uint32_t>{4});
    EXPECT_EQ(restarted.store().switchedOnNotifications("d4"), (Pairs{{4, 402}}));
}

TEST_F(PushSubscriptionServiceTest, MakesItsDataFolderAndSurvivesAnUnusableOne) {
    std::string nested = dataDirectory + "/deeper/still";
    PushSubscriptionService service(nested);
    // Missing parent folders are created, and the database file is placed inside them.
    EXPECT_TRUE(FileManager::fileExists(nested + "/push-subscriptions.sqlite"));

    std::string blocked = dataDirectory + "/a-file";
    FileManager::writeAtomically(blocked, std::string_view("not a folder"));
    LogCapture quiet;
    // A file in place of the folder leaves the store closed: it lists no products and subscribe
    // reports Failed.
    PushSubscriptionService unusable(blocked);
    EXPECT_FALSE(unusable.store().isOpen());
    EXPECT_TRUE(unusable.store().products("test.vela.morvik").empty());
    EXPECT_EQ(unusable.store().subscribe("d5", 1), PushSubscriptionStore::Outcome::Failed);
}

TEST(PushSubscriptionServiceSetupTest, WithoutADataFolderRecordsAreKeptInMemory) {
    newsroom::Newsroom first;
    newsroom::NewsroomServices services = newsroom::installServices(first);
    ASSERT_TRUE(services.push);
    // Without a data folder the store is open in memory, seeded with five products for
    // test.vela.morvik.
    EXPECT_TRUE(services.push->store().isOpen());
    EXPECT_EQ(services.push->store().products("test.vela.morvik").size(), 5u);
    EXPECT_EQ(services.push->store().subscribe("d6", 1), PushSubscriptionStore::Outcome::Done);

    newsroom::Newsroom second;
    // A second newsroom gets a store of its own, so d6's subscription is not seen there.
    EXPECT_TRUE(newsroom::installServices(second).push->store().subscribedProducts("d6").empty());

    auto hosts = first.hostNames();
    // installServices also adds push.vela.test to the newsroom's host names.
    EXPECT_NE(std::find(hosts.begin(), hosts.end(), "push.vela.test"), hosts.end());
}

}  // namespace
