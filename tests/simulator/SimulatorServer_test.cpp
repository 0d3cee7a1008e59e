#include "app/browser/SimulatorServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>

#include "app/browser/MainThreadHandOver.h"
#include "app/browser/PictureShelf.h"
#include "platform/foundation/RunLoop.h"
#include "support/TemporaryHome.h"

namespace {

// A server over a stand-in application that notes on which thread it was asked.
class SimulatorServerTest : public ::testing::Test {
protected:
    MainThreadHandOver handOver;
    PictureShelf pictures;
    std::atomic<int> askedOnMainThread{0};
    std::atomic<int> askedElsewhere{0};
    std::string lastAction;
    std::unique_ptr<SimulatorServer> server;

    void SetUp() override {
        platform::RunLoop::main().adoptCurrentThread();
        auto note = [this] { (platform::RunLoop::main().isMainThread() ? askedOnMainThread : askedElsewhere)++; };
        server = std::make_unique<SimulatorServer>(
            handOver, pictures,
            SimulatorServer::Application{[note] {
                                             note();
                                             return SimulatorServer::Reply{200, "{\"screen\": {}}"};
                                         },
                                         [this, note](const std::string& body) {
                                             note();
                                             lastAction = body;
                                             return SimulatorServer::Reply{400, "{\"error\": \"unknown action\"}"};
                                         }});
        ASSERT_TRUE(server->start("127.0.0.1", 0));
    }
    void TearDown() override { server->stop(); }

    // Sends the request from another thread while this one, the main thread,
    // runs what is handed over, until the answer is back.
    template <class Request>
    httplib::Result send(Request request) {
        auto answer = std::async(std::launch::async, [this, request] {
            httplib::Client client("127.0.0.1", server->port());
            return request(client);
        });
        while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            handOver.runHandedWork();
            platform::RunLoop::main().runOnce(0.05);
        }
        return answer.get();
    }

    std::string ownHost() const { return "127.0.0.1:" + std::to_string(server->port()); }
};

}  // namespace

TEST_F(SimulatorServerTest, TheScreenAndActionsAreAnsweredByTheMainThread) {
    auto screen = send([](httplib::Client& client) { return client.Get("/api/screen"); });
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->status, 200);
    EXPECT_EQ(screen->body, "{\"screen\": {}}");
    auto action = send([](httplib::Client& client) {
        return client.Post("/api/action", "{\"action\": \"fly\"}", "application/json");
    });
    ASSERT_TRUE(action);
    EXPECT_EQ(action->status, 400);
    EXPECT_EQ(action->body, "{\"error\": \"unknown action\"}");
    EXPECT_EQ(lastAction, "{\"action\": \"fly\"}");
    EXPECT_EQ(askedOnMainThread, 2);
    EXPECT_EQ(askedElsewhere, 0);
}

TEST_F(SimulatorServerTest, RequestsFromAnotherOriginOrHostAreRefusedWithoutReachingTheApplication) {
    const std::vector<httplib::Headers> foreign = {
        {{"Origin", "http://evil.example"}},
        {{"Origin", "http://127.0.0.1:1"}},
        {{"Origin", "null"}},
        {{"Host", "evil.example:" + std::to_string(server->port())}},
        {{"Host", "127.0.0.1"}},
        {{"Sec-Fetch-Site", "cross-site"}},
    };
    for (const auto& headers : foreign) {
        auto answer = send([headers](httplib::Client& client) {
            return client.Post("/api/action", headers, "{\"action\": \"back\"}", "application/json");
        });
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 403) << headers.begin()->first << ": " << headers.begin()->second;
    }
    EXPECT_EQ(askedOnMainThread + askedElsewhere, 0);

    auto own = send([this](httplib::Client& client) {
        return client.Get("/api/screen", {{"Origin", "http://" + ownHost()}, {"Host", ownHost()}});
    });
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200);
    auto byName = send([this](httplib::Client& client) {
        return client.Get("/api/screen", {{"Host", "localhost:" + std::to_string(server->port())}});
    });
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->status, 200);
}

TEST_F(SimulatorServerTest, NoFileOutsideThePageThePackagesPicturesAndTheFontsIsServed) {
    for (const char* path : {"/page/..%2F..%2F..%2FCMakeLists.txt", "/page/../../CMakeLists.txt",
                             "/bundle/..%2Fhosts.plist", "/bundle/hosts.plist", "/fonts/..%2F..%2Fetc%2Fpasswd",
                             "/picture/1.png", "/etc/passwd", "/web-resource?url=http%3A%2F%2F127.0.0.1%3A1%2F",
                             "/web-resource?url=file%3A%2F%2F%2Fetc%2Fpasswd"}) {
        auto answer = send([path](httplib::Client& client) { return client.Get(path); });
        ASSERT_TRUE(answer) << path;
        EXPECT_TRUE(answer->status == 404 || answer->status == 400) << path << " " << answer->status;
    }
    auto picture = send([](httplib::Client& client) { return client.Get("/bundle/tab_blog.png"); });
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
}

// A page read offline shows the pictures stored with it: those files, and no
// other file of the home, are served.
TEST_F(SimulatorServerTest, AStoredPagesPicturesAreServedAndNoOtherFileOfTheHome) {
    TemporaryHome home;
    const std::string documents = home.documentsDirectory();
    std::filesystem::create_directories(documents + "/1234");
    std::filesystem::create_directories(documents + "/Video");
    std::ofstream(documents + "/1234/bilde.jpg") << "stored picture";
    std::ofstream(documents + "/cache.sqlite") << "the reader's database";
    std::ofstream(documents + "/Video/a.jpg") << "a list's picture";
    struct Case {
        std::string url;
        int status;
    } cases[] = {
        {"file://" + documents + "/1234/bilde.jpg", 200},
        {"file://" + documents + "/1234/missing.jpg", 404},
        {"file://" + documents + "/1234/../cache.sqlite", 400},
        {"file://" + documents + "/cache.sqlite", 400},
        {"file://" + documents + "/Video/a.jpg", 400},
        {"file://" + documents + "/1234/%2e%2e/cache.sqlite", 400},
        {"file://" + documents + "/1234", 400},
        {"file:///etc/passwd", 400},
    };
    for (const Case& c : cases) {
        auto answer = send([&c](httplib::Client& client) {
            return client.Get("/web-resource", httplib::Params{{"url", c.url}}, httplib::Headers{});
        });
        ASSERT_TRUE(answer) << c.url;
        EXPECT_EQ(answer->status, c.status) << c.url;
        if (c.status == 200) {
            EXPECT_EQ(answer->body, "stored picture");
            EXPECT_EQ(answer->get_header_value("Content-Type"), "image/jpeg");
        }
    }
}

TEST(MainThreadHandOverTest, AClosedHandOverRunsNothingAndAnswersAtOnce) {
    MainThreadHandOver handOver;
    handOver.close();
    bool ran = false;
    auto answer = std::async(std::launch::async, [&] { return handOver.perform([&] { ran = true; }); });
    EXPECT_FALSE(answer.get());
    EXPECT_FALSE(handOver.runHandedWork());
    EXPECT_FALSE(ran);
}
