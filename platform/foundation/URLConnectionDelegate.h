#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/URLError.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/Value.h"

namespace platform {

class URLConnection;

// What an asynchronous connection tells its delegate, on the main thread, in
// this order: didReceiveResponse, didReceiveData any number of times, then
// either didFinishLoading or didFailWithError. A cancelled connection tells
// nothing more.
class URLConnectionDelegate {
public:
    virtual ~URLConnectionDelegate() = default;

    // Before a redirect is followed. Answer the request to send instead (the
    // given one to follow it), or nothing to refuse it: the redirect answer
    // itself then arrives as the connection's response and body.
    virtual std::optional<URLRequest> willSendRequest(const std::shared_ptr<URLConnection>& connection,
                                                      const URLRequest& request, const URLResponse& redirectResponse) {
        return request;
    }
    virtual void didReceiveResponse(const std::shared_ptr<URLConnection>& connection, const URLResponse& response) {}
    virtual void didReceiveData(const std::shared_ptr<URLConnection>& connection, const Data& data) {}
    virtual void didFinishLoading(const std::shared_ptr<URLConnection>& connection) {}
    virtual void didFailWithError(const std::shared_ptr<URLConnection>& connection, const URLError& error) {}
};

}  // namespace platform
