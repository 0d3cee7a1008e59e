#pragma once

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
    static std::unique_ptr<httplib::Server> makeServer();

    // The server reads multipart bodies as they are, for the newsroom's own
    // parser: their "Content-Type" travels to the handlers under this name.
    static constexpr const char* heldContentTypeHeader = "X-Newsroom-Held-Content-Type";

    // Called from a request handler: the connection it serves closes without
    // an answer.
    static void dropCurrent();
};

}  // namespace newsroom
