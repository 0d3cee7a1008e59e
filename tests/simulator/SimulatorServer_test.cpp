/*
 * Exercises SimulatorServer, the HTTP server behind the simulator page, through real httplib
 * clients and raw sockets. Application calls are run on the main thread through a
 * MainThreadHandOver. Change requests wait on ScreenChanges without involving the main thread.
 * Requests that fail the origin, host, token, size, time or connection limits are refused before
 * the application sees them. The fixture counts the thread each application callback ran on, which
 * shows both that answered requests ran on the main thread and that refused ones never reached the
 * application. Handed-over work runs only while the main thread pumps it, so requests are sent
 * from other threads while the test thread turns the run loop.
 */
#include "app/browser/SimulatorServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "support/ListeningBacklog.h"
#include "support/RawConnection.h"

#include "app/browser/MainThreadHandOver.h"
#include "app/browser/PictureShelf.h"
#include "app/browser/ScreenChanges.h"
#include "platform/foundation/RunLoop.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"

namespace {

// A server over a stand-in application that notes on which thread it was asked.
class SimulatorServerTest : public ::testing::Test {
protected:
    // Replaced on every start, since each server is built around the hand-over it is given.
    std::unique_ptr<MainThreadHandOver> handOver;
    PictureShelf pictures;
    // Atomic because a callback run on a server thread would update these counts concurrently with
    // the test thread reading them.
    std::atomic<int> askedOnMainThread{0};
    std::atomic<int> askedElsewhere{0};
    std::string lastAction;
    bool actionsThrow = false;
    // When set, runs inside the action callback, letting a test do work while an action is still
    // in progress.
    std::function<void()> duringAction;
    // URLs returned with each screen reply; the relay serves only what the last screen reply
    // listed.
    std::vector<std::string> webResourcesOnScreen;
    // The after value of each events request that reached the application, in order.
    std::vector<long> eventsAfter;
    ScreenChanges changes;
    std::unique_ptr<SimulatorServer> server;

    void SetUp() override {
        // Makes the test thread the main thread, so isMainThread is true only for work it runs.
        platform::RunLoop::main().adoptCurrentThread();
        start();
    }
    void TearDown() override {
        // Closing the changes first releases any change request still held before the server
        // stops.
        changes.close();
        server->stop();
    }

    // (Re)starts the server with these limits and token.
    void start(ConnectionLimits limits = ConnectionLimits(), const std::string& token = "") {
        // The old server is destroyed before its hand-over is replaced, because the server refers
        // to the hand-over it was built with.
        server.reset();
        handOver = std::make_unique<MainThreadHandOver>();
        // Counts the call on askedOnMainThread or askedElsewhere, depending on the thread it runs
        // on.
        auto note = [this] { (platform::RunLoop::main().isMainThread() ? askedOnMainThread : askedElsewhere)++; };
        server = std::make_unique<SimulatorServer>(
            *handOver, pictures,
            SimulatorServer::Application{[this, note] {
                                             note();
                                             return SimulatorServer::Reply{200, "{\"screen\": {}}",
                                                                           webResourcesOnScreen};
                                         },
                                         [this, note](const std::string& body) {
                                             note();
                                             lastAction = body;
                                             if (duringAction) {
                                                 duringAction();
                                             }
                                             if (actionsThrow) {
                                                 throw std::runtime_error("out of order");
                                             }
                                             return SimulatorServer::Reply{400, "{\"error\": \"unknown action\"}", {}};
                                         },
                                         [this, note](long after) {
                                             note();
                                             eventsAfter.push_back(after);
                                             return SimulatorServer::Reply{200, "{\"events\": []}", {}};
                                         },
                                         [note] {
                                             note();
                                             return SimulatorServer::Reply{200, "{\"routes\": [\"*\"]}", {}};
                                         },
                                         [this](long seen) { return changes.waitBeyond(seen, 3600); }},
            SimulatorFiles(), limits);
        // Port 0 lets the system choose a free port, which server->port() then reports.
        ASSERT_TRUE(server->start("127.0.0.1", 0, token));
    }

    // Sends the request from another thread while this one, the main thread,
    // runs what is handed over, until the answer is back.
    template <class Request>
    httplib::Result send(Request request) {
        // The request runs on its own thread because the test thread must stay free to run the
        // work handed to the main thread.
        auto answer = std::async(std::launch::async, [this, request] {
            httplib::Client client("127.0.0.1", server->port());
            return request(client);
        });
        // Polls without blocking, running handed work and one short turn of the run loop each
        // time, until the client thread has its answer.
        while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            handOver->runHandedWork();
            platform::RunLoop::main().runOnce(0.05);
        }
        return answer.get();
    }

    std::string ownHost() const { return "127.0.0.1:" + std::to_string(server->port()); }

    // Waits until the server serves `count` connections at once.
    void waitForOpenConnections(int count) {
        // Spins until the server's count matches; a count that is never reached hangs the test
        // instead of failing it.
        while (server->openConnections() != count) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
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
    // Two requests, the screen and the action, each reached the application exactly once, and both
    // on the main thread.
    EXPECT_EQ(askedOnMainThread, 2);
    EXPECT_EQ(askedElsewhere, 0);
}

// An action waiting for a slow answer keeps the main loop turning until the
// application is idle; the page's screen requests are answered meanwhile, so
// that it shows the spinners of that wait.
TEST_F(SimulatorServerTest, TheScreenIsAnsweredWhileAnActionKeepsTheMainLoopTurning) {
    std::future<httplib::Result> screen;
    duringAction = [&] {
        // Started from inside the action callback, so this screen request arrives while the main
        // thread is busy running the action.
        screen = std::async(std::launch::async, [this] {
            httplib::Client client("127.0.0.1", server->port());
            return client.Get("/api/screen");
        });
        // Bounded only so that a screen held up behind the action fails instead of hanging.
        for (int turn = 0; turn < 2000 && screen.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready;
             ++turn) {
            // The screen is answered only through these nested turns, because runHandedWork in
            // send is still busy running this action; so the hand-over must deliver work through
            // the run loop as well.
            platform::RunLoop::main().runOnce(0.05);
        }
    };
    auto action = send([](httplib::Client& client) {
        return client.Post("/api/action", "{\"action\": \"wait\"}", "application/json");
    });
    ASSERT_TRUE(action);
    ASSERT_EQ(screen.wait_for(std::chrono::milliseconds(0)), std::future_status::ready)
        << "the screen was not answered while the action ran";
    auto answered = screen.get();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 200);
    EXPECT_EQ(askedElsewhere, 0);
}

TEST_F(SimulatorServerTest, ThePanelsEventsAreAskedForFromANumberThatIsAWholeNumber) {
    // Only a whole number that is 0 or more is taken. Exponents, letters, negatives and a 19-digit
    // value are refused, and a request without after is accepted.
    const std::pair<std::string, int> cases[] = {
        {"/api/events", 200},           {"/api/events?after=17", 200},  {"/api/events?after=-1", 400},
        {"/api/events?after=1e3", 400}, {"/api/events?after=abc", 400}, {"/api/events?after=1234567890123456789", 400},
    };
    for (const auto& [path, status] : cases) {
        auto answer = send([path](httplib::Client& client) { return client.Get(path); });
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, status) << path << ": " << answer->body;
        if (status == 400) {
            EXPECT_NE(answer->body.find("a whole number from 0"), std::string::npos) << answer->body;
        }
    }
    // Only the two accepted requests reached the application, and the missing after was passed on
    // as 0.
    EXPECT_EQ(eventsAfter, (std::vector<long>{0, 17}));
    auto faults = send([](httplib::Client& client) { return client.Get("/api/faults"); });
    ASSERT_TRUE(faults);
    EXPECT_EQ(faults->status, 200);
    EXPECT_EQ(faults->body, "{\"routes\": [\"*\"]}");
    // Three calls: the two accepted events requests and the faults request.
    EXPECT_EQ(askedOnMainThread, 3);
    EXPECT_EQ(askedElsewhere, 0);
}

// The page holds a request for changes instead of polling: it is answered
// when the phone changes after the change the page saw, at once when one
// came already, and when the program leaves; the main thread is not asked.
TEST_F(SimulatorServerTest, AHeldRequestForChangesIsAnsweredWhenThePhoneChanges) {
    auto ask = [this](const std::string& path) {
        return std::async(std::launch::async, [this, path] {
            httplib::Client client("127.0.0.1", server->port());
            // A long read timeout keeps the client waiting while the server holds the request.
            client.set_read_timeout(3600);
            return client.Get(path);
        });
    };
    auto waitUntilHeld = [this] {
        // Waits until the request is actually held, so that changed() cannot come before it and be
        // answered at once instead.
        while (changes.waiting() != 1) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    auto held = ask("/api/changes?after=0");
    waitUntilHeld();
    EXPECT_EQ(held.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    // The first change makes the change number 1, which the held request then receives.
    changes.changed();
    auto answer = held.get();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "{\"change\": 1}");

    // The page says it saw change 0 while the number is already 1, so the answer comes without
    // waiting.
    auto seenBefore = ask("/api/changes?after=0").get();
    ASSERT_TRUE(seenBefore);
    EXPECT_EQ(seenBefore->body, "{\"change\": 1}") << "a change the page has not seen is told at once";

    auto refused = ask("/api/changes?after=-1").get();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);

    // After 1 matches the current number, so this request is held until close releases it with the
    // unchanged number 1.
    auto heldAtExit = ask("/api/changes?after=1");
    waitUntilHeld();
    changes.close();
    auto released = heldAtExit.get();
    ASSERT_TRUE(released);
    EXPECT_EQ(released->body, "{\"change\": 1}");
    // None of these requests reached any counted application callback.
    EXPECT_EQ(askedOnMainThread + askedElsewhere, 0);
}

TEST_F(SimulatorServerTest, RequestsFromAnotherOriginOrHostAreRefusedWithoutReachingTheApplication) {
    // Covers a different origin, this host on a different port, an opaque "null" origin, a wrong
    // host name, a host without its port, and a cross-site fetch.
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
    // Not one refused request reached the application, on any thread.
    EXPECT_EQ(askedOnMainThread + askedElsewhere, 0);

    // The server's own origin and host are accepted, and so is the host named as localhost with
    // the right port.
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
    // Covers parent steps encoded and plain under each prefix, a package file that is not a
    // picture, a picture number never put on the shelf, an absolute path, and the relay asked for
    // a local port or a file URL.
    for (const char* path :
         {"/page/..%2F..%2F..%2FCMakeLists.txt", "/page/../../CMakeLists.txt", "/bundle/..%2Fhosts.plist",
          "/bundle/hosts.plist", "/fonts/..%2F..%2Fetc%2Fpasswd", "/picture/1.png", "/etc/passwd",
          "/web-resource?url=http%3A%2F%2F127.0.0.1%3A1%2F", "/web-resource?url=file%3A%2F%2F%2Fetc%2Fpasswd"}) {
        auto answer = send([path](httplib::Client& client) { return client.Get(path); });
        ASSERT_TRUE(answer) << path;
        // Either a not-found or a bad-request answer counts as refused here.
        EXPECT_TRUE(answer->status == 404 || answer->status == 400) << path << " " << answer->status;
    }
    // A package picture under /bundle is served with its image type.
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
    // Only 1234/bilde.jpg is expected to be served; the database beside it and the picture under
    // Video must be refused.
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
    // Only the existing picture in 1234 is served. A missing one there gives 404, and every other
    // URL gives 400: a parent step plain or encoded, a file directly in the documents folder or
    // under Video, the 1234 folder itself, or a path outside the home.
    for (const Case& c : cases) {
        auto answer = send([&c](httplib::Client& client) {
            // Params encode the file URL as the url query value.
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
    // perform is called from another thread, as the server's threads call it. Once the hand-over
    // is closed it returns false without waiting for the main thread.
    auto answer = std::async(std::launch::async, [&] { return handOver.perform([&] { ran = true; }); });
    EXPECT_FALSE(answer.get());
    EXPECT_FALSE(handOver.runHandedWork());
    EXPECT_FALSE(ran);
}

TEST_F(SimulatorServerTest, BodiesBeyondTheLimitAreRefusedWith413WithoutReachingTheApplication) {
    ConnectionLimits limits;
    // 1024 bytes is below the 2000-character text of tooLarge but above the roughly 930 bytes of
    // withinLimit.
    limits.largestBody = 1024;
    start(limits);
    const std::string tooLarge = "{\"action\": \"type\", \"text\": \"" + std::string(2000, 'x') + "\"}";
    auto declared = send(
        [&](httplib::Client& client) { return client.Post("/api/action", tooLarge, "application/json"); });
    ASSERT_TRUE(declared);
    EXPECT_EQ(declared->status, 413);
    auto chunked = send([&](httplib::Client& client) {
        return client.Post("/api/action",
                           httplib::ContentProviderWithoutLength([&](std::size_t offset, httplib::DataSink& sink) {
                               // Sends 256 bytes per call with no declared length until the offset
                               // reaches 4096, so the size is known only as chunks arrive.
                               if (offset < 4096) {
                                   sink.write(tooLarge.data(), 256);
                               } else {
                                   sink.done();
                               }
                               return true;
                           }),
                           "application/json");
    });
    ASSERT_TRUE(chunked);
    EXPECT_EQ(chunked->status, 413);
    EXPECT_NE(chunked->body.find("at most 1024 bytes"), std::string::npos) << chunked->body;
    RawConnection getWithBody(server->port());
    // A GET with a chunked body is refused too. The chunk size "400" is hexadecimal for 1024
    // bytes.
    ASSERT_TRUE(getWithBody.send("GET /api/screen HTTP/1.1\r\nHost: " + ownHost() +
                                 "\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n" + std::string(1024, 'x') + "\r\n"));
    EXPECT_EQ(getWithBody.receiveAll().substr(0, 12), "HTTP/1.1 413");
    // None of the three oversized requests reached the application.
    EXPECT_EQ(askedOnMainThread + askedElsewhere, 0);

    const std::string withinLimit = "{\"action\": \"type\", \"text\": \"" + std::string(900, 'x') + "\"}";
    auto taken = send(
        [&](httplib::Client& client) { return client.Post("/api/action", withinLimit, "application/json"); });
    ASSERT_TRUE(taken);
    // The body within the limit reaches the application, whose fixture reply is 400 for every
    // action.
    EXPECT_EQ(taken->status, 400);
    EXPECT_EQ(lastAction, withinLimit);
}

TEST_F(SimulatorServerTest, ConnectionsThatStallHoldNoRequestOfThePageUp) {
    ConnectionLimits limits;
    // Long timeouts keep the stalled connections open for the whole test.
    limits.readSeconds = limits.requestSeconds = limits.idleSeconds = 600;
    start(limits);
    std::vector<std::unique_ptr<RawConnection>> stalled;
    for (int index = 0; index < 16; ++index) {
        stalled.push_back(std::make_unique<RawConnection>(server->port()));
        // Each head lacks its closing blank line, so the server keeps waiting for the rest of it.
        ASSERT_TRUE(stalled.back()->send("GET /api/screen HTTP/1.1\r\nHost: " + ownHost() + "\r\nX-Slow: 1\r\n"));
    }
    waitForOpenConnections(16);
    // With 16 connections stalled, the page's screen requests are still answered.
    for (int poll = 0; poll < 3; ++poll) {
        auto screen = send([](httplib::Client& client) { return client.Get("/api/screen"); });
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->status, 200);
    }
    // Closing the sockets must bring the server's count back to 0.
    stalled.clear();
    waitForOpenConnections(0);
}

TEST_F(SimulatorServerTest, ARequestTricklingInIsCutOffAtItsDeadlineThoughEachLineComesInTime) {
    ConnectionLimits limits;
    // A 0.5 s deadline for the whole request, while each single read may wait 600 s.
    limits.requestSeconds = 0.5;
    limits.readSeconds = 600;
    start(limits);
    RawConnection trickling(server->port());
    ASSERT_TRUE(trickling.send("GET /api/screen HTTP/1.1\r\nHost: " + ownHost() + "\r\n"));
    // A line every 20 ms never lets the read time out; only the deadline ends it.
    int lines = 0;
    // send starts failing once the server closes the connection. 3000 lines of 20 ms is about a
    // minute, so reaching 3000 means the deadline never took effect.
    while (lines < 3000 && trickling.send("X-Line: " + std::to_string(lines) + "\r\n")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ++lines;
    }
    EXPECT_LT(lines, 3000) << "the connection is still open after a minute of header lines";
    waitForOpenConnections(0);
    // The cut-off request never reached the application.
    EXPECT_EQ(askedOnMainThread + askedElsewhere, 0);
}

TEST_F(SimulatorServerTest, ConnectionsBeyondTheLimitAreTurnedAwayUntilOthersClose) {
    ConnectionLimits limits;
    limits.connections = 2;
    limits.readSeconds = limits.requestSeconds = limits.idleSeconds = 600;
    start(limits);
    auto first = std::make_unique<RawConnection>(server->port());
    auto second = std::make_unique<RawConnection>(server->port());
    // Two unfinished heads take up both allowed connections.
    ASSERT_TRUE(first->send("GET /api/screen HTTP/1.1\r\n"));
    ASSERT_TRUE(second->send("GET /api/screen HTTP/1.1\r\n"));
    waitForOpenConnections(2);

    RawConnection third(server->port());
    // A complete request on a third connection gets 503 at once instead of waiting for a free
    // slot.
    ASSERT_TRUE(third.send("GET /api/screen HTTP/1.1\r\nHost: " + ownHost() + "\r\n\r\n"));
    std::string answer = third.receiveAll();
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 503") << answer;
    EXPECT_NE(answer.find("too many connections"), std::string::npos) << answer;

    // Once the first two close, a new request is served again.
    first.reset();
    second.reset();
    waitForOpenConnections(0);
    auto screen = send([](httplib::Client& client) { return client.Get("/api/screen"); });
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->status, 200);
}

TEST_F(SimulatorServerTest, WithATokenOnlyRequestsCarryingItAreAnswered) {
    start(ConnectionLimits(), "5ecret70ken");
    // The address carries the token as a query parameter, so the page can open it directly.
    EXPECT_EQ(server->address(), "http://127.0.0.1:" + std::to_string(server->port()) + "/?token=5ecret70ken");
    // The cookie name includes the port, so a cookie set by a server on another port does not
    // count here.
    const std::string cookieName = "vela-morvik-token-" + std::to_string(server->port());
    // Refused: no token, an empty one, one wrong character, one extra character, a wrong cookie
    // value, the right value under another port's cookie name, and a package picture without the
    // token.
    const std::vector<std::pair<std::string, httplib::Headers>> refused = {
        {"/api/screen", {}},
        {"/api/screen?token=", {}},
        {"/api/screen?token=5ecret70kem", {}},
        {"/api/screen?token=5ecret70ken0", {}},
        {"/api/screen", {{"Cookie", cookieName + "=wrong"}}},
        {"/api/screen", {{"Cookie", "vela-morvik-token-1=5ecret70ken"}}},
        {"/bundle/tab_blog.png", {}},
    };
    for (const auto& [path, headers] : refused) {
        auto answer = send([&](httplib::Client& client) { return client.Get(path, headers); });
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 403) << path;
    }
    EXPECT_EQ(askedOnMainThread + askedElsewhere, 0);

    auto opened = send([](httplib::Client& client) { return client.Get("/api/screen?token=5ecret70ken"); });
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->status, 200);
    // A request carrying the right token in the query is answered and sets the cookie.
    std::string setCookie = opened->get_header_value("Set-Cookie");
    // rfind from position 0 checks that the header starts with the cookie name and value.
    EXPECT_EQ(setCookie.rfind(cookieName + "=5ecret70ken;", 0), 0u) << setCookie;
    EXPECT_NE(setCookie.find("HttpOnly"), std::string::npos);
    // The cookie is found among other cookies in the same header.
    auto followed = send([&](httplib::Client& client) {
        return client.Get("/bundle/tab_blog.png", {{"Cookie", "other=1; " + cookieName + "=5ecret70ken"}});
    });
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->status, 200) << "the page's own requests carry the cookie";
}

TEST_F(SimulatorServerTest, AnActionThatFailsInsideTheApplicationIsAnsweredWith500AndItsReason) {
    actionsThrow = true;
    auto answer = send([](httplib::Client& client) {
        return client.Post("/api/action", "{\"action\": \"back\"}", "application/json");
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 500);
    // The exception's message is passed through into the 500 answer body.
    EXPECT_NE(answer->body.find("out of order"), std::string::npos) << answer->body;
}

TEST_F(SimulatorServerTest, TheRelayServesOnlyWhatTheScreenLastShownRefersTo) {
    NewsroomFixture newsroom{NewsroomFixture::TemporaryContent{}};
    newsroom.writeDocument("m.vela.test", "/bilder/kart.png", "PNG bytes");
    // The relay URL for the stored picture, percent-encoded as a query value.
    const std::string picture = "/web-resource?url=http%3A%2F%2Fm.vela.test%2Fbilder%2Fkart.png";
    const std::string fault =
        "/web-resource?url=http%3A%2F%2Fm.vela.test%2F_newsroom%2Ffault%3Froute%3Dm.vela.test%2Fbilder%2Fkart.png"
        "%26fault%3D500";
    auto relay = [&](const std::string& path) {
        auto answer = send([&](httplib::Client& client) { return client.Get(path); });
        return answer ? answer->status : -1;
    };
    // The relay serves nothing until a screen reply has listed the URL.
    EXPECT_EQ(relay(picture), 403) << "no page on screen yet";
    webResourcesOnScreen = {"http://m.vela.test/bilder/kart.png",
                            "http://m.vela.test/_newsroom/fault?route=m.vela.test/bilder/kart.png&fault=500"};
    // Fetching the screen is what updates the set of URLs the relay may serve.
    ASSERT_EQ(relay("/api/screen"), 200);
    // The fault URL is refused even though the screen lists it; the picture still loading next
    // shows that the fault was not set.
    EXPECT_EQ(relay(fault), 403);
    EXPECT_EQ(relay(picture), 200) << "the fault was not set";
    webResourcesOnScreen.clear();
    ASSERT_EQ(relay("/api/screen"), 200);
    // Once the last screen reply no longer lists the picture, the relay refuses it again.
    EXPECT_EQ(relay(picture), 403) << "the page has left the screen";
}

TEST_F(SimulatorServerTest, TheBodyOfARefusedRequestIsNeverTakenForTheNextRequestOnItsConnection) {
    // Were the body read as a request, a picture would be answered after the refusal.
    const std::string body = "GET /bundle/tab_blog.png HTTP/1.1\r\nHost: " + ownHost() + "\r\n\r\n";
    RawConnection connection(server->port());
    // The body is a complete request of its own, sent after a request that is refused for its
    // origin.
    ASSERT_TRUE(connection.send("POST /api/action HTTP/1.1\r\nHost: " + ownHost() +
                                "\r\nOrigin: http://evil.example\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\n\r\n" + body));
    std::string answers = connection.receiveAll();
    EXPECT_EQ(answers.substr(0, 12), "HTTP/1.1 403") << answers;
    // Only one answer comes back, then the connection closes, so the body was never read as a
    // request.
    EXPECT_EQ(answers.find("HTTP/1.1", 12), std::string::npos) << "one answer, then the connection closes: " << answers;
    EXPECT_EQ(askedOnMainThread + askedElsewhere, 0);
}

namespace {

// A second program on the same port would take some of the first one's
// connections; a burst of connections the page opens at once would overflow
// a backlog of a handful.
TEST_F(SimulatorServerTest, APortInUseIsRefusedAndTheBacklogIsTheSystems) {
    // The listening backlog must be at least 128 connections.
    EXPECT_GE(listeningBacklog(server->port()), 128);
    MainThreadHandOver otherHandOver;
    // An empty Application is enough, because the start on a port already in use must fail.
    SimulatorServer second(otherHandOver, pictures, SimulatorServer::Application{});
    EXPECT_FALSE(second.start("127.0.0.1", server->port()));
}

// Listening on every interface, the server names an address a phone on the
// network can open for each of the machine's addresses, and each is answered.
TEST_F(SimulatorServerTest, ListeningOnEveryInterfaceItNamesEachInterfacesAddressWithTheToken) {
    // Replaces the loopback server with one listening on every interface, with the token.
    server->stop();
    server = std::make_unique<SimulatorServer>(*handOver, pictures, SimulatorServer::Application{});
    ASSERT_TRUE(server->start("0.0.0.0", 0, "5ecret70ken"));
    auto addresses = server->addresses();
    ASSERT_FALSE(addresses.empty());
    EXPECT_NE(std::find(addresses.begin(), addresses.end(),
                        "http://127.0.0.1:" + std::to_string(server->port()) + "/?token=5ecret70ken"),
              addresses.end());
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        // The address that means every interface is never given out, since a phone cannot open it.
        EXPECT_EQ(address.find("0.0.0.0"), std::string::npos);
        std::string host = address.substr(7, address.rfind(':') - 7);
        // Ignores the given client and builds one for the host taken from this address.
        auto answer = send([&](httplib::Client&) {
            httplib::Client client(host, server->port());
            return client.Get("/?token=5ecret70ken");
        });
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
    }
}

}  // namespace

namespace {

// A request's head (line and header fields) may take 64 KB, whatever room
// its body would have had.
TEST_F(SimulatorServerTest, ARequestsHeadIsReadUpToTheLongestItMayBe) {
    // Heads 512 bytes below the limit are read whole and answered; heads 512 bytes over it, or
    // eight times the limit, are refused.
    const std::pair<std::size_t, std::string> cases[] = {
        {ConnectionLimits().largestHead - 512, "HTTP/1.1 200 OK"},
        {ConnectionLimits().largestHead + 512, "HTTP/1.1 400 Bad Request"},
        {8 * ConnectionLimits().largestHead, "HTTP/1.1 400 Bad Request"},
    };
    for (const auto& [headBytes, status] : cases) {
        SCOPED_TRACE(headBytes);
        // Connection: close ends the stream after the answer, so receiveAll returns.
        std::string head = "GET / HTTP/1.1\r\nHost: " + ownHost() + "\r\nConnection: close\r\n";
        // Adds filler lines of just over 4000 bytes while more than 4100 bytes are still missing.
        for (int line = 0; head.size() + 4100 < headBytes; ++line) {
            head += "X-Filler-" + std::to_string(line) + ": " + std::string(4000, 'f') + "\r\n";
        }
        // Pads the last line so the head is exactly headBytes long: 12 is the 8 bytes of "X-Last:
        // " plus the 4 of "\r\n\r\n".
        head += "X-Last: " + std::string(headBytes - head.size() - 12, 'l') + "\r\n\r\n";
        RawConnection client(server->port());
        client.send(head);
        std::string answer = client.receiveAll();
        // Compares only the status line of the answer.
        EXPECT_EQ(answer.substr(0, answer.find("\r\n")), status);
    }
}

}  // namespace
