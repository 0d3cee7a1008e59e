// The newsroom answers on several server threads at once while the test
// changes what it serves: every client gets a whole answer, every request is
// in the log, and every analytics hit is kept once. Under ThreadSanitizer
// (scripts/tsan) this shows the server threads and the controlling thread
// share nothing unguarded.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "newsroom/src/AnalyticsCollector.h"
#include "newsroom/src/Newsroom.h"
#include "newsroom/src/NewsroomServices.h"
#include "platform/foundation/URLConnection.h"
#include "newsroom/NewsroomRequests.h"
#include "support/NewsroomFixture.h"

using namespace platform;
using newsroom::Fault;

namespace {

constexpr int clients = 4;
constexpr int requestsPerClient = 12;

std::string hitURL(int client, int request) {
    return NewsroomFixture::URL(newsroom::AnalyticsCollector::hostName, newsroom::AnalyticsCollector::collectPath) +
           "?account=UA-1&hit=c" + std::to_string(client) + "r" + std::to_string(request) +
           "&type=pageview&path=%2Fnyheter&time=1346752800.250";
}

}  // namespace

TEST(NewsroomManyClientsTest, ClientsAreAnsweredAtOnceWhileTheServedContentChanges) {
    NewsroomFixture server{NewsroomFixture::TemporaryContent{}};
    server.writeDocument("a.vela.test", "/doc.txt", "from a");
    server.mapHost(newsroom::AnalyticsCollector::hostName);
    ASSERT_TRUE(server.services().analytics);

    std::vector<std::vector<std::string>> answers(clients);
    std::atomic<int> finished = 0;
    std::vector<std::thread> threads;
    for (int client = 0; client < clients; ++client) {
        threads.emplace_back([client, &answers, &finished] {
            for (int request = 0; request < requestsPerClient; ++request) {
                auto document = fetch("http://a.vela.test/doc.txt", "GET", 60);
                auto hit = fetch(hitURL(client, request), "GET", 60);
                answers[client].push_back(
                    (document.error ? "error"
                                    : std::to_string(document.response->statusCode()) + " " + text(document.data)) +
                    (hit.error ? " error" : " " + std::to_string(hit.response->statusCode())));
            }
            ++finished;
        });
    }
    // Until they are done the test changes what is served on other routes and reads the log.
    std::size_t logged = 0;
    for (int change = 0; finished < clients; ++change) {
        server->setDocument("b.vela.test", "/live.txt", "version " + std::to_string(change));
        server->setFault({"b.vela.test", "/live.txt"}, change % 2 ? Fault::serverError() : Fault{});
        logged = std::max(logged, server->requests().size());
        server->hostNames();
        std::this_thread::yield();
    }
    server->clearFaults();
    for (auto& thread : threads) {
        thread.join();
    }

    for (int client = 0; client < clients; ++client) {
        ASSERT_EQ(answers[client].size(), static_cast<std::size_t>(requestsPerClient));
        for (const std::string& answer : answers[client]) {
            EXPECT_EQ(answer, "200 from a 200") << "client " << client;
        }
    }
    EXPECT_EQ(server->requests().size(), static_cast<std::size_t>(2 * clients * requestsPerClient));
    EXPECT_LE(logged, server->requests().size());
    EXPECT_EQ(server.services().analytics->hits().size(), static_cast<std::size_t>(clients * requestsPerClient));
}
