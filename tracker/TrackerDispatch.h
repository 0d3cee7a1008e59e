#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/URLConnectionDelegate.h"
#include "tracker/TrackerHit.h"

class TrackerStore;

// One round of sending stored hits to the collector: an asynchronous GET per
// hit, one after the other in the order they were tracked, so they arrive in
// that order. A hit the collector took (2xx) leaves the store; one it refused
// as malformed (4xx other than 404, 408 and 429) leaves it too, since sending
// it again cannot help. Any other answer or a failed connection ends the round:
// that hit and the ones after it stay for the next round (a collector that is
// down would only make each of them wait for its time-out).
//
// When the round is over the completion hears how many hits were sent and how
// many were not, on the main thread. Dropping or cancelling the dispatch
// cancels its connection; the completion is then not called and the unsent
// hits stay stored.
class TrackerDispatch : public platform::URLConnectionDelegate, public std::enable_shared_from_this<TrackerDispatch> {
public:
    using Completion = std::function<void(int dispatched, int failed)>;

    static constexpr double timeoutInterval = 20;

    TrackerDispatch(std::shared_ptr<TrackerStore> store, std::string collectURL, std::vector<TrackerHit> hits,
                    Completion completion);
    ~TrackerDispatch() override;

    void start();
    void cancel();

    static bool isRefusal(int statusCode);

    void didReceiveResponse(const std::shared_ptr<platform::URLConnection>& connection,
                            const platform::URLResponse& response) override;
    void didFinishLoading(const std::shared_ptr<platform::URLConnection>& connection) override;
    void didFailWithError(const std::shared_ptr<platform::URLConnection>& connection,
                          const platform::URLError& error) override;

private:
    void sendNext();
    void settle(int statusCode);
    void complete();

    std::shared_ptr<TrackerStore> _store;
    std::string _collectURL;
    std::vector<TrackerHit> _hits;
    Completion _completion;
    std::size_t _next = 0;  // the hit being sent
    std::shared_ptr<platform::URLConnection> _connection;
    int _statusCode = 0;
    int _dispatched = 0;
    int _failed = 0;
};
