// The newsroom's server stops at once, whatever its connections are doing.

#include "newsroom/src/ServerConnection.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

namespace {

// The server keeps an idle connection open for an hour here: had stopping to
// wait for it, joining the listener below would not return (and ctest's
// time-out would fail the test), however fast or slow the machine.
TEST(ServerConnectionTest, StoppingEndsConnectionsWaitingForTheirClients) {
    auto server = newsroom::ServerConnection::makeServer({.idle = std::chrono::hours(1)});
    server->Get("/", [](const httplib::Request&, httplib::Response& out) { out.set_content("ok", "text/plain"); });
    int port = server->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread listener([&] { server->listen_after_bind(); });
    while (!server->is_running()) {
        std::this_thread::yield();
    }

    httplib::Client idle("127.0.0.1", port);
    idle.set_keep_alive(true);
    auto answered = idle.Get("/");
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->body, "ok");
    httplib::Client another("127.0.0.1", port);  // a second idle connection, on a thread of its own
    another.set_keep_alive(true);
    ASSERT_TRUE(another.Get("/"));

    newsroom::ServerConnection::stop(*server);
    listener.join();
    EXPECT_FALSE(server->is_running());
}

}  // namespace
