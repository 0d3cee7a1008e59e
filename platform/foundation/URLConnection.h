#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/URLConnectionDelegate.h"
#include "platform/foundation/URLError.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/Value.h"

namespace platform {

class URLTransfer;

// One HTTP load. Asynchronous connections run on the shared loading thread
// and report to their delegate on the main run loop; while one is loading it
// counts as outstanding activity of the loop, and it keeps itself alive. The
// owner may drop it, or cancel it at any time, after which the delegate hears
// nothing more. Redirects are followed after asking the delegate.
//
// The synchronous send blocks the calling thread until the answer is
// complete, the request's time-out passed without progress, or it failed;
// it follows redirects by itself. It belongs on a queue's thread: the main
// thread never waits for the network, so a send made there is logged and
// counted (synchronousSendsOnMainThread), for tests to find.
class URLConnection : public std::enable_shared_from_this<URLConnection> {
public:
    struct Result {
        std::optional<URLResponse> response;  // none when there is an error
        Data data;
        std::optional<URLError> error;

        // An answer with a status of success (an error page is an answer, not a success).
        bool succeeded() const { return !error && response && response->succeeded(); }
    };
    static Result sendSynchronousRequest(const URLRequest& request);
    // Synchronous sends made on the main thread, in the whole process.
    static int synchronousSendsOnMainThread();

    // Starts loading at once.
    static std::shared_ptr<URLConnection> connectionWithRequest(const URLRequest& request,
                                                                std::weak_ptr<URLConnectionDelegate> delegate);
    // Starts when told to (start()).
    static std::shared_ptr<URLConnection> create(const URLRequest& request,
                                                 std::weak_ptr<URLConnectionDelegate> delegate);

    void start();
    void cancel();

    const URLRequest& originalRequest() const { return _originalRequest; }
    const URLRequest& currentRequest() const { return _currentRequest; }
    bool isLoading() const { return _started && !_ended; }

    // Asynchronous connections loading right now, in the whole process.
    static int connectionsInFlight();

    static constexpr int maximumRedirects = 20;

    struct Private {};
    URLConnection(Private, const URLRequest& request, std::weak_ptr<URLConnectionDelegate> delegate);
    ~URLConnection();

private:
    void send(const URLRequest& request);
    void transferDidRespond(int transfer, const URLResponse& response);
    void transferDidReceive(int transfer, const Data& data);
    void transferDidEnd(int transfer, const std::optional<URLError>& error);
    void followRedirect();
    void deliverRedirectAnswer();
    void fail(const URLError& error);
    void end();
    bool isCurrent(int transfer) const { return !_ended && transfer == _transferNumber; }

    URLRequest _originalRequest;
    URLRequest _currentRequest;
    std::weak_ptr<URLConnectionDelegate> _delegate;
    std::shared_ptr<URLTransfer> _transfer;
    int _transferNumber = 0;  // events of earlier transfers (before a redirect) are stale
    int _redirects = 0;
    bool _started = false;
    bool _ended = false;  // finished, failed or cancelled
};

}  // namespace platform
