#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace newsroom {

// The connections of the newsroom's HTTP server. The server it makes reads
// and writes every connection itself, so that a request handler can hang up
// on the client without sending a byte (a server that went down mid-request),
// and so that no client can hold it up by sending slowly, much or nothing.
class ServerConnection {
public:
    // What one connection may take from the server.
    struct Limits {
        // A request's line and header fields together; a longer head is answered 400.
        std::size_t largestHead = 64 * 1024;
        // A request body past this is answered 413 without being kept (a tip
        // with a short video is the longest body any service takes).
        std::size_t largestBody = 32 * 1024 * 1024;
        // A request must arrive whole this long after its first byte, however
        // slowly it trickles in; the connection is closed otherwise.
        std::chrono::milliseconds requestTime{30000};
        // Silence while a request arrives, and while an answer is taken.
        std::chrono::milliseconds silence{5000};
        // How long an idle kept-alive connection waits for its next request.
        // When every thread is taken it leaves at once, for a new client.
        std::chrono::milliseconds idle{3000};
        // Connections served at once, each on a thread of its own; one more
        // waits for the first connection to end or to fall idle.
        std::size_t connections = 512;
        // Requests one connection may send.
        std::size_t requestsPerConnection = 100;
    };

    static std::unique_ptr<httplib::Server> makeServer();
    static std::unique_ptr<httplib::Server> makeServer(Limits limits);

    // Listens on `port` (0: any free one) of `address` with the system's full
    // backlog (a page's resources open many connections at once); a port
    // another server listens on is refused, never shared. The port, or -1.
    static int bind(httplib::Server& server, const std::string& address, int port);

    // Stops a server made here at once: every connection waiting for its
    // client gives up now rather than at its next look, then listening ends.
    static void stop(httplib::Server& server);

    // The server reads multipart bodies as they are, for the newsroom's own
    // parser: their "Content-Type" travels to the handlers under this name.
    static constexpr const char* heldContentTypeHeader = "X-Newsroom-Held-Content-Type";

    static constexpr std::size_t longestBody = 32 * 1024 * 1024;

    // Called from a request handler: the connection it serves closes without
    // an answer.
    static void dropCurrent();
    // Called from a request handler: the connection closes after this answer
    // (a body refused half-read cannot be told from the next request).
    static void closeAfterAnswer();
    // Called from a request handler that waited for its turn: the time it
    // waited does not count against the request's own time.
    static void excuseWait(std::chrono::steady_clock::duration waited);
};

}  // namespace newsroom
