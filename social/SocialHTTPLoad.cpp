/*
 * Runs one request through a URLConnection that reports to this load, gathering the status and the
 * body until finish() hands them, or the transport error, to the completion. start() makes the
 * load own itself through _keepAlive, so it lives while only the connection refers to it. finish()
 * and cancel() drop that self-reference and the connection. The completion is moved out before it
 * is called, so a later finish or cancel finds none to call.
 */
#include "social/SocialHTTPLoad.h"

#include "platform/foundation/URLConnection.h"

std::shared_ptr<SocialHTTPLoad> SocialHTTPLoad::start(const platform::URLRequest& request, Completion completion) {
    auto load = std::make_shared<SocialHTTPLoad>();
    load->_completion = std::move(completion);
    // The self-reference is what keeps the load alive once the caller lets go of the handle
    // start() returns.
    load->_keepAlive = load;
    load->_connection = platform::URLConnection::connectionWithRequest(request, load);
    return load;
}

void SocialHTTPLoad::cancel() {
    // Cleared first, so a finish that still arrives afterwards calls nothing.
    _completion = nullptr;
    if (_connection) {
        _connection->cancel();
        _connection.reset();
    }
    _keepAlive.reset();
}

void SocialHTTPLoad::didReceiveResponse(const std::shared_ptr<platform::URLConnection>&,
                                        const platform::URLResponse& response) {
    _status = response.statusCode();
    // Each response starts the body afresh, so only the bytes after the last response reach the
    // completion.
    _body.clear();
}

void SocialHTTPLoad::didReceiveData(const std::shared_ptr<platform::URLConnection>&, const platform::Data& data) {
    _body.append(data.begin(), data.end());
}

void SocialHTTPLoad::didFinishLoading(const std::shared_ptr<platform::URLConnection>&) { finish(std::nullopt); }

void SocialHTTPLoad::didFailWithError(const std::shared_ptr<platform::URLConnection>&,
                                      const platform::URLError& error) {
    finish(platform::Error::fromURLError(error));
}

void SocialHTTPLoad::finish(const std::optional<platform::Error>& error) {
    // Holds the load while the self-reference is dropped, so the object outlives the completion
    // call below.
    auto keep = shared_from_this();
    _keepAlive.reset();
    _connection.reset();
    // Moved out and cleared before the call, so a completion that cancels or re-enters the load
    // finds nothing left to call a second time.
    Completion completion = std::move(_completion);
    _completion = nullptr;
    if (completion) {
        completion(_status, _body, error);
    }
}
