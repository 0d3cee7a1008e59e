#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URLConnectionDelegate.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/ui/Error.h"

namespace platform {

class URLConnection;

// The load of a web view's main document: collects the body and tells the
// view of redirects, the arrival and failures. Keep it while it runs: the
// connection holds it only weakly. cancel() ends the connection.
class WebDocumentLoad : public URLConnectionDelegate {
public:
    struct Events {
        // The address to go on with, none to stop.
        std::function<std::optional<URLRequest>(const URLRequest& request)> redirect;
        std::function<void(const std::string& body, const std::optional<URLResponse>& response)> arrived;
        std::function<void(const Error& error)> failed;
    };

    static std::shared_ptr<WebDocumentLoad> start(const URLRequest& request, Events events);

    void cancel();

    std::optional<URLRequest> willSendRequest(const std::shared_ptr<URLConnection>&, const URLRequest& request,
                                              const URLResponse&) override;
    void didReceiveResponse(const std::shared_ptr<URLConnection>&, const URLResponse& answer) override;
    void didReceiveData(const std::shared_ptr<URLConnection>&, const Data& data) override;
    void didFinishLoading(const std::shared_ptr<URLConnection>&) override;
    void didFailWithError(const std::shared_ptr<URLConnection>&, const URLError& error) override;

private:
    explicit WebDocumentLoad(Events events) : _events(std::move(events)) {}

    Events _events;
    std::shared_ptr<URLConnection> _connection;
    std::optional<URLResponse> _response;
    std::string _body;
};

}  // namespace platform
