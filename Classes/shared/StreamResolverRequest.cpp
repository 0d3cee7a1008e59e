/*
 * Asks the resolver over HTTP for one programme's stream and answers the receiver once. An
 * address, a bad status, an oversized or unreadable body, a connection failure and an invalid id
 * all end in that single answer. The request owns itself through _self until answer clears it.
 */
#include "Classes/shared/StreamResolverRequest.h"

#include "Classes/shared/StreamResolverAnswer.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"

StreamResolverRequest::StreamResolverRequest(int progId, std::weak_ptr<StreamReceiver> receiver)
    : _progId(progId), _receiver(std::move(receiver)) {}

void StreamResolverRequest::start(const std::string& resolveURL, int progId, std::weak_ptr<StreamReceiver> receiver,
                                  double timeoutInterval) {
    auto request = std::make_shared<StreamResolverRequest>(progId, std::move(receiver));
    // Self-ownership keeps the request alive while only the connection or the run loop refers to
    // it.
    request->_self = request;
    if (progId <= 0) {
        // No programme has such an id; still answer later, as for any other.
        platform::RunLoop::main().post([request] { request->answer({}, "no programme has this id"); });
        return;
    }
    request->_connection = platform::URLConnection::connectionWithRequest(
        platform::URLRequest(resolveURL, timeoutInterval), request);
}

void StreamResolverRequest::didReceiveResponse(const std::shared_ptr<platform::URLConnection>&,
                                               const platform::URLResponse& response) {
    _statusCode = response.statusCode();
    // A new response restarts the body, so only data after the last response is read.
    _body.clear();
}

void StreamResolverRequest::didReceiveData(const std::shared_ptr<platform::URLConnection>& connection,
                                           const platform::Data& data) {
    // Checked before appending: a body of exactly 64 KiB is still read, one byte more cancels the
    // connection and answers with no address.
    if (_body.size() + data.size() > maximumAnswerSize) {
        connection->cancel();
        answer({}, "the answer is too long");
        return;
    }
    _body.append(data.begin(), data.end());
}

void StreamResolverRequest::didFinishLoading(const std::shared_ptr<platform::URLConnection>&) {
    if (_statusCode != 200) {
        answer({}, "status " + std::to_string(_statusCode));
        return;
    }
    std::string streamURL = StreamResolverAnswer::streamURL(_body, _progId);
    answer(streamURL, streamURL.empty() ? "an answer without a stream address" : "");
}

void StreamResolverRequest::didFailWithError(const std::shared_ptr<platform::URLConnection>&,
                                             const platform::URLError& error) {
    answer({}, error.localizedDescription());
}

void StreamResolverRequest::answer(const std::string& streamURL, const std::string& failure) {
    // Taking _self out makes any later callback return at once, while keepAlive holds the request
    // until this call ends.
    auto keepAlive = std::move(_self);
    if (!keepAlive) {
        return;  // answered already
    }
    _connection.reset();
    if (!failure.empty()) {
        platform::Log::line("VelaStreamResolver: no stream for " + std::to_string(_progId) + " (" + failure + ")");
    }
    // A receiver that no longer exists hears nothing; the failure is still logged.
    if (auto receiver = _receiver.lock()) {
        receiver->playStreamURL(streamURL, _progId);
    }
}
