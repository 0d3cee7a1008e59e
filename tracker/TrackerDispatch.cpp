/*
 * Sends one batch of hits to the collector as separate GETs, in order, each starting only after
 * the previous one has settled. sendNext opens a connection with this object as its delegate;
 * callbacks from any connection other than the current one are ignored. settle sorts each answer:
 * a success removes the hit and counts it sent, a refusal removes it and counts it failed, and
 * anything else counts it and every later hit as failed and ends the round. complete reports the
 * counts once; cancel clears the completion so that nothing is reported.
 */
#include "tracker/TrackerDispatch.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/URLConnection.h"
#include "tracker/TrackerStore.h"

TrackerDispatch::TrackerDispatch(std::shared_ptr<TrackerStore> store, std::string collectURL,
                                 std::vector<TrackerHit> hits, Completion completion)
    : _store(std::move(store)),
      _collectURL(std::move(collectURL)),
      _hits(std::move(hits)),
      _completion(std::move(completion)) {}

TrackerDispatch::~TrackerDispatch() { cancel(); }

void TrackerDispatch::start() { sendNext(); }

void TrackerDispatch::cancel() {
    if (_connection) {
        _connection->cancel();
        _connection.reset();
    }
    _completion = nullptr;
}

// Any 4xx except 404, 408 and 429 is final; so 400 and 422 are refusals, while 404, 5xx and 0, a
// failed connection, are not.
bool TrackerDispatch::isRefusal(int statusCode) {
    return statusCode >= 400 && statusCode < 500 && statusCode != 404 && statusCode != 408 && statusCode != 429;
}

void TrackerDispatch::sendNext() {
    if (_next >= _hits.size()) {
        complete();
        return;
    }
    // Reset so that a connection finishing without a response settles as 0 rather than with the
    // previous hit's status.
    _statusCode = 0;
    platform::URLRequest request(_collectURL + "?" + _hits[_next].queryString(), timeoutInterval);
    _connection = platform::URLConnection::connectionWithRequest(request, weak_from_this());
}

void TrackerDispatch::didReceiveResponse(const std::shared_ptr<platform::URLConnection>& connection,
                                         const platform::URLResponse& response) {
    // Comparing with the current connection ignores late callbacks from one already cancelled.
    if (connection == _connection) {
        _statusCode = response.statusCode();
    }
}

void TrackerDispatch::didFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) {
    if (connection == _connection) {
        settle(_statusCode);
    }
}

void TrackerDispatch::didFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                                       const platform::URLError&) {
    if (connection == _connection) {
        settle(0);
    }
}

void TrackerDispatch::settle(int statusCode) {
    _connection.reset();
    const TrackerHit& hit = _hits[_next];
    if (platform::URLResponse::isSuccessStatusCode(statusCode)) {
        _store->remove(hit.number);
        ++_dispatched;
    } else if (isRefusal(statusCode)) {
        platform::Log::line("GANTracker: the collector refused hit " + hit.hitId + " (" + std::to_string(statusCode) +
                            "); it is not sent again");
        _store->remove(hit.number);
        ++_failed;
    } else {
        // With 2 hits and the first failing, 2 - 0 = 2 are counted failed; moving _next to the end
        // keeps the round from going on.
        _failed += static_cast<int>(_hits.size() - _next);
        _next = _hits.size();
        complete();
        return;
    }
    ++_next;
    sendNext();
}

void TrackerDispatch::complete() {
    if (!_completion) {
        return;
    }
    // The completion resets the tracker's _dispatch, which may be this object's last owner.
    auto keepAlive = shared_from_this();  // the completion may drop the last reference
    Completion completion = std::move(_completion);
    // The state of a moved-from std::function is not specified, so it is cleared explicitly,
    // making any later complete() return early.
    _completion = nullptr;
    completion(_dispatched, _failed);
}
