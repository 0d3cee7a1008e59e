#pragma once

#include <functional>

#include "newsroom/src/Fault.h"
#include "newsroom/src/Request.h"
#include "newsroom/src/Response.h"

namespace httplib {
struct Response;
}

namespace newsroom {

// How the newsroom answers under a fault: the answer changed (a server
// error, a truncated or garbled body, another kind of document) and the way
// it is sent (cut off half-way, or sent over and over without end).
class FaultyAnswer {
public:
    static Response serverError();
    // A moved document whose new address is the one asked for: a client that
    // follows it comes back here for ever.
    static Response redirectToItself(const Request& request);

    // Changes the answer a service gave as the fault says.
    static void apply(const Fault& fault, Response& response);
    // Sends the answer; an endless one until `stopping` says the newsroom stops.
    static void write(const Response& response, const Fault& fault, std::function<bool()> stopping,
                      httplib::Response& out);
};

}  // namespace newsroom
