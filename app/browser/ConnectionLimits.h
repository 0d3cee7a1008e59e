#pragma once

#include <cstddef>

// What the simulator's server takes from one connection before it gives up
// on it, so that one sender can neither fill its memory nor hold its threads.
struct ConnectionLimits {
    // A request's body; a larger one is answered with 413.
    std::size_t largestBody = 1024 * 1024;
    // A request's line and header fields together.
    std::size_t largestHead = 64 * 1024;
    // A request must arrive whole this long after its first byte, however
    // slowly it trickles in; the connection is closed otherwise.
    double requestSeconds = 10;
    // Silence while a request is arriving, and while an answer is taken.
    double readSeconds = 5;
    double writeSeconds = 5;
    // How long an open connection may wait for its next request.
    double idleSeconds = 5;
    // Connections served at once, each on its own thread; one more is
    // answered with 503 and closed.
    int connections = 64;
};
