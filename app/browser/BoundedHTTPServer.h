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
    // Connections being served now.
    int openConnections() const { return _open; }

private:
    bool process_and_close_socket(socket_t socket) override;
    void serve(socket_t socket);

    ConnectionLimits _limits;
    std::atomic<int> _open{0};
};
