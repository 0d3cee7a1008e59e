#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "app/browser/ConnectionLimits.h"

// An HTTP server that no sender can stop by sending slowly or much: each
// connection has its own thread (a slow one holds no other request up), a
// request's head and body must arrive within ConnectionLimits::requestSeconds
// and within their sizes, and connections beyond the limit are turned away.
class BoundedHTTPServer : public httplib::Server {
public:
    explicit BoundedHTTPServer(ConnectionLimits limits);
    ~BoundedHTTPServer() override;

    const ConnectionLimits& limits() const { return _limits; }
    // Listens on `port` (0: any free one) of `address` with the system's full
    // backlog; a port another server listens on is refused, never shared.
    // The port, or -1.
    int bindTo(const std::string& address, int port);
    // Stops listening and lets every connection go (httplib's own stop waits
    // for the connections to end by themselves). For good: it does not start again.
    void stopServing();
    // Connections being served now.
    int openConnections() const { return _open; }

private:
    bool process_and_close_socket(socket_t socket) override;
    void serve(socket_t socket);
    void lingerAfterRefusal(socket_t socket);

    ConnectionLimits _limits;
    std::atomic<int> _open{0};
    std::atomic<bool> _stopping{false};
};
