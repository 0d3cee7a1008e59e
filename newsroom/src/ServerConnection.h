#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

namespace httplib {
class Server;
}

namespace newsroom {

// The connections of the newsroom's HTTP server. The server it makes reads
// and writes every connection itself, so that a request handler can hang up
// on the client without sending a byte (a server that went down mid-request).
class ServerConnection {
public:
    // `keepAlive`: how long an idle kept-alive connection waits for its next request.
    static std::unique_ptr<httplib::Server> makeServer(std::chrono::seconds keepAlive = std::chrono::seconds(3));

    // Stops a server made here at once: every connection waiting for its
    // client gives up now rather than at its next look, then listening ends.
    static void stop(httplib::Server& server);

    // The server reads multipart bodies as they are, for the newsroom's own
    // parser: their "Content-Type" travels to the handlers under this name.
    static constexpr const char* heldContentTypeHeader = "X-Newsroom-Held-Content-Type";

    // A request body past this is answered 413 without being kept (a tip
    // with a short video is the longest body any service takes).
    static constexpr std::size_t longestBody = 32 * 1024 * 1024;

    // Called from a request handler: the connection it serves closes without
    // an answer.
    static void dropCurrent();
};

}  // namespace newsroom
