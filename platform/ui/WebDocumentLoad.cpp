/*
 * Loads one document through a URLConnection it acts as delegate for, collecting the body and
 * handing redirects, completion and failure to the caller's callbacks.
 */
#include "platform/ui/WebDocumentLoad.h"

#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLError.h"

namespace platform {

std::shared_ptr<WebDocumentLoad> WebDocumentLoad::start(const URLRequest& request, Events events) {
    // Built with new because the constructor is private, which std::make_shared cannot reach.
    std::shared_ptr<WebDocumentLoad> load(new WebDocumentLoad(std::move(events)));
    load->_connection = URLConnection::connectionWithRequest(request, load);
    return load;
}

void WebDocumentLoad::cancel() {
    if (_connection) {
        _connection->cancel();
    }
}

std::optional<URLRequest> WebDocumentLoad::willSendRequest(const std::shared_ptr<URLConnection>&,
                                                           const URLRequest& request, const URLResponse&) {
    // Without a redirect callback, every redirect is refused.
    return _events.redirect ? _events.redirect(request) : std::nullopt;
}

void WebDocumentLoad::didReceiveResponse(const std::shared_ptr<URLConnection>&, const URLResponse& answer) {
    _response = answer;
    // Each response restarts the body, so only the last response's data is delivered.
    _body.clear();
}

void WebDocumentLoad::didReceiveData(const std::shared_ptr<URLConnection>&, const Data& data) {
    _body.append(data.begin(), data.end());
}

void WebDocumentLoad::didFinishLoading(const std::shared_ptr<URLConnection>&) {
    if (_events.arrived) {
        // The response is empty if none arrived before the load finished.
        _events.arrived(_body, _response);
    }
}

void WebDocumentLoad::didFailWithError(const std::shared_ptr<URLConnection>&, const URLError& error) {
    if (_events.failed) {
        _events.failed(Error::fromURLError(error));
    }
}

}  // namespace platform
