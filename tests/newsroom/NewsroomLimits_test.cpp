// The newsroom's server against clients that send too much, too slowly, or
// nothing at all: each limit holds just past it and lets through what is just
// under it, and no client keeps another waiting. Time-outs here only keep a
// broken server from hanging the test; nothing waits for time to pass.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "newsroom/NewsroomRequests.h"
#include "newsroom/src/Newsroom.h"
#include "newsroom/src/ServerConnection.h"
#include "support/ListeningBacklog.h"
#include "support/NewsroomFixture.h"
#include "support/RawConnection.h"

using newsroom::ServerConnection;

namespace {

const ServerConnection::Limits limits;

std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

// A GET whose head is `headBytes` long, with header lines of at most 4 KB.
std::string getWithHead(std::size_t headBytes) {
    std::string head = "GET /doc.txt HTTP/1.1\r\nHost: a.vela.test\r\nConnection: close\r\n";
    const std::string end = "\r\n";
    for (int line = 0; head.size() + end.size() < headBytes; ++line) {
        std::string name = "X-Filler-" + std::to_string(line) + ": ";
        std::size_t room = headBytes - head.size() - end.size();
        std::size_t value = std::min<std::size_t>(4000, room > name.size() + 3 ? room - name.size() - 2 : 1);
        head += name + std::string(value, 'f') + "\r\n";
    }
    return head + end;
}

// A chunked POST of `bytes` bytes in chunks of 64 KB, with its end or without it.
std::string chunkedPost(std::size_t bytes, bool ended) {
    std::string request =
        "POST /echo HTTP/1.1\r\nHost: a.vela.test\r\nTransfer-Encoding: chunked\r\n"
        "Content-Type: application/octet-stream\r\n\r\n";
    const std::string chunk(64 * 1024, 'c');
    char size[32];
    for (std::size_t left = bytes; left > 0;) {
        std::size_t length = std::min(left, chunk.size());
        std::snprintf(size, sizeof size, "%zx\r\n", length);
        request += size;
        request.append(chunk, 0, length);
        request += "\r\n";
        left -= length;
    }
    return ended ? request + "0\r\n\r\n" : request;
}

class NewsroomLimitsTest : public ::testing::Test {
protected:
    NewsroomFixture server{NewsroomFixture::TemporaryContent{}};

    void SetUp() override {
        server.writeDocument("a.vela.test", "/doc.txt", "from a");
        server->handle("POST", {"a.vela.test", "/echo"}, [](const newsroom::Request& request) {
            return newsroom::Response::withBody(std::to_string(request.body.size()), "text/plain");
        });
    }
};

TEST_F(NewsroomLimitsTest, ARequestsHeadIsReadUpToTheLongestItMayBe) {
    struct Case {
        std::size_t headBytes;
        std::string status;
    };
    const Case cases[] = {
        {limits.largestHead - 512, "HTTP/1.1 200 OK"},
        {limits.largestHead + 512, "HTTP/1.1 400 Bad Request"},
        {40 * limits.largestHead, "HTTP/1.1 400 Bad Request"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.headBytes);
        RawConnection client(server.port());
        client.send(getWithHead(example.headBytes));
        EXPECT_EQ(statusLine(client.receiveAll()), example.status);
    }
    EXPECT_EQ(server->requests().size(), 1u) << "only the head within the limit reached the log";
}

// A chunked body has no length to refuse it by: it is refused as soon as it
// passes the limit, while its sender has not finished it.
TEST_F(NewsroomLimitsTest, AChunkedBodyIsRefusedAsSoonAsItPassesTheLongestBody) {
    {
        RawConnection client(server.port());
        ASSERT_TRUE(client.send(chunkedPost(limits.largestBody, true)));
        std::string answer = client.receiveAll();
        EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK");
        EXPECT_NE(answer.find("\r\n\r\n" + std::to_string(limits.largestBody)), std::string::npos);
    }
    RawConnection client(server.port());
    client.send(chunkedPost(limits.largestBody + 1, false));
    EXPECT_EQ(statusLine(client.receiveAll()), "HTTP/1.1 413 Payload Too Large");
}

// Clients that send a byte now and then hold a connection each, never the
// server: a new client is answered while they go on.
TEST_F(NewsroomLimitsTest, SixtyFourTricklingClientsLeaveANewGetAnswered) {
    constexpr int trickling = 64;
    std::vector<std::unique_ptr<RawConnection>> clients;
    for (int client = 0; client < trickling; ++client) {
        clients.push_back(std::make_unique<RawConnection>(server.port()));
        clients.back()->send("G");
    }
    std::atomic<bool> answered{false};
    std::thread trickle([&] {
        for (int round = 0; round < 5000 && !answered; ++round) {  // longer than the GET waits
            for (auto& client : clients) {
                client->send("E");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    auto result = fetch("http://a.vela.test/doc.txt", "GET", 60);
    answered = true;
    trickle.join();
    ASSERT_FALSE(result.error) << "the new client was not answered";
    EXPECT_EQ(text(result.data), "from a");
}

// A POST with neither a length nor chunks (as `curl -X POST` sends it) has no
// body: it is not read until the client falls silent, and it is answered.
TEST_F(NewsroomLimitsTest, APostWithoutLengthOrChunksHasNoBody) {
    RawConnection client(server.port());
    ASSERT_TRUE(client.send("POST /_newsroom/faults/clear HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_EQ(statusLine(client.receiveAll()), "HTTP/1.1 200 OK");
}

TEST_F(NewsroomLimitsTest, ASecondNewsroomOnAPortInUseIsRefused) {
    newsroom::Newsroom second(server.contentDirectory());
    EXPECT_FALSE(second.start(server.port()));
    EXPECT_EQ(statusOf("http://a.vela.test/doc.txt"), 200);
}

// A page's pictures open many connections at once; a backlog of a handful
// drops some, and their clients wait a second before they try again.
TEST_F(NewsroomLimitsTest, TheServerListensWithTheSystemsFullBacklog) {
    EXPECT_GE(listeningBacklog(server.port()), 128);
    std::vector<std::unique_ptr<RawConnection>> burst;
    for (int client = 0; client < 200; ++client) {
        burst.push_back(std::make_unique<RawConnection>(server.port()));
    }
    for (auto& client : burst) {
        ASSERT_TRUE(client->send("GET /doc.txt HTTP/1.1\r\nHost: a.vela.test\r\nConnection: close\r\n\r\n"));
    }
    for (auto& client : burst) {
        EXPECT_EQ(statusLine(client->receiveAll()), "HTTP/1.1 200 OK");
    }
}

// A server made with small limits, so that a test reaches them with a few clients.
class SmallServer {
public:
    explicit SmallServer(ServerConnection::Limits limits) : _server(ServerConnection::makeServer(limits)) {
        _server->Get("/", [](const httplib::Request&, httplib::Response& out) { out.set_content("ok", "text/plain"); });
        _port = ServerConnection::bind(*_server, "127.0.0.1", 0);
        _listener = std::thread([this] { _server->listen_after_bind(); });
        while (!_server->is_running()) {
            std::this_thread::yield();
        }
    }
    ~SmallServer() {
        ServerConnection::stop(*_server);
        _listener.join();
    }
    int port() const { return _port; }

private:
    std::unique_ptr<httplib::Server> _server;
    int _port = -1;
    std::thread _listener;
};

// Every thread is taken by a kept-alive connection that waits, for an hour,
// for its next request: the idle ones leave for a new client.
TEST(ServerConnectionLimitsTest, AFullServerLetsIdleConnectionsGoForANewClient) {
    SmallServer server({.idle = std::chrono::hours(1), .connections = 4});
    std::vector<std::unique_ptr<httplib::Client>> idle;
    for (int client = 0; client < 4; ++client) {
        idle.push_back(std::make_unique<httplib::Client>("127.0.0.1", server.port()));
        idle.back()->set_keep_alive(true);
        ASSERT_TRUE(idle.back()->Get("/"));
    }
    httplib::Client newcomer("127.0.0.1", server.port());
    newcomer.set_read_timeout(60);
    auto answer = newcomer.Get("/");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, "ok");
}

// However slowly it trickles, a request must arrive whole in its time.
TEST(ServerConnectionLimitsTest, ARequestTricklingPastItsTimeIsCutOff) {
    SmallServer server({.requestTime = std::chrono::milliseconds(300)});
    RawConnection client(server.port());
    const std::string request = "GET / HTTP/1.1\r\nHost: x\r\n" + std::string(3000, 'X');
    std::size_t sent = 0;
    while (sent < request.size() && client.send(request.substr(sent, 1))) {
        ++sent;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_LT(sent, request.size()) << "the server kept reading the trickle";
}

}  // namespace
