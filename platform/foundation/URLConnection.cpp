/*
 * Loads HTTP requests in two ways. The synchronous send makes one transfer per hop, runs a private
 * transfer group on the calling thread until that transfer ends, and follows redirects in its own
 * loop. An asynchronous connection hands each transfer to the shared loading thread, whose
 * callbacks post events to the main run loop tagged with a transfer number. Events from an older
 * transfer, or from after the end, are dropped. Redirects are put to the delegate before the next
 * send, and end undoes the counting that start began.
 */
#include "platform/foundation/URLConnection.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLLoadingThread.h"
#include "platform/foundation/URLTransfer.h"
#include "platform/foundation/URLTransferGroup.h"

namespace platform {

namespace {

// Asynchronous connections between start and end. connectionsInFlight reads this count.
std::atomic<int> loadingConnections{0};
std::atomic<int> sendsOnMainThread{0};

}  // namespace

// ---- synchronous

int URLConnection::synchronousSendsOnMainThread() { return sendsOnMainThread; }

URLConnection::Result URLConnection::sendSynchronousRequest(const URLRequest& request) {
    if (RunLoop::main().isMainThread()) {
        ++sendsOnMainThread;
        Log::line("Synchronous fetch on the main thread: " + request.URL());
    }
    URLRequest next = request;
    // At most maximumRedirects + 1 transfers run (21 with 20). If the last of them still answers
    // with a redirect, the loop falls through to the error below.
    for (int redirects = 0; redirects <= maximumRedirects; ++redirects) {
        auto transfer = std::make_shared<URLTransfer>(next);
        // A request that fails to prepare returns its error without any network use.
        if (auto error = transfer->prepare()) {
            return {std::nullopt, {}, error};
        }
        // A new Result for each hop, so a redirect's body never mixes with the next answer's. The
        // handlers capture it by reference and are only used while the group below runs.
        Result result;
        // The declared length (never more than the answer's limit: the
        // transfer refuses a longer one before this) is made room for at
        // once, instead of growing by doubling, which holds the old and the
        // new buffer of a feed of megabytes together.
        transfer->onResponse = [&](const URLResponse& response) {
            std::int64_t expected = response.expectedContentLength();
            if (expected > 0) {
                result.data.reserve(static_cast<std::size_t>(expected));
            }
        };
        transfer->onData = [&](const char* bytes, std::size_t length) {
            result.data.insert(result.data.end(), bytes, bytes + length);
        };
        bool ended = false;
        URLTransferGroup group;
        group.add(transfer, [&](std::optional<URLError> error) {
            ended = true;
            result.error = std::move(error);
        });
        // Runs the group in slices until the completion sets ended.
        while (!ended) {
            group.run(1.0);
        }
        if (result.error) {
            return {std::nullopt, {}, result.error};
        }
        std::optional<URLRequest> redirect = transfer->redirectRequest();
        if (!redirect) {
            result.response = transfer->response();
            // The answer was a redirect that yields no next request. The body returned is then the
            // transfer's kept redirect body, not what onData gathered.
            if (transfer->receivedRedirect()) {
                result.data = transfer->redirectBody();  // a redirect without a usable address
            }
            return result;
        }
        next = *redirect;
    }
    // The error names the original address, not the last hop's.
    return {std::nullopt, {}, URLError(URLError::HTTPTooManyRedirects, request.URL())};
}

// ---- asynchronous

URLConnection::URLConnection(Private, const URLRequest& request, std::weak_ptr<URLConnectionDelegate> delegate)
    : _originalRequest(request), _currentRequest(request), _delegate(std::move(delegate)) {}

URLConnection::~URLConnection() = default;

std::shared_ptr<URLConnection> URLConnection::create(const URLRequest& request,
                                                     std::weak_ptr<URLConnectionDelegate> delegate) {
    return std::make_shared<URLConnection>(Private{}, request, std::move(delegate));
}

std::shared_ptr<URLConnection> URLConnection::connectionWithRequest(const URLRequest& request,
                                                                    std::weak_ptr<URLConnectionDelegate> delegate) {
    auto connection = create(request, std::move(delegate));
    connection->start();
    return connection;
}

int URLConnection::connectionsInFlight() { return loadingConnections; }

// Calling start again does nothing, and a connection cancelled before start never starts.
void URLConnection::start() {
    if (_started || _ended) {
        return;
    }
    _started = true;
    ++loadingConnections;
    // Paired with endActivity in end.
    RunLoop::main().beginActivity();
    send(_currentRequest);
}

void URLConnection::send(const URLRequest& request) {
    _currentRequest = request;
    // Each send gets a new number, so events still arriving from the transfer before a redirect
    // fail isCurrent.
    int number = ++_transferNumber;
    auto transfer = std::make_shared<URLTransfer>(request);
    if (auto error = transfer->prepare()) {
        // Reported on a later turn of the loop, like every other event.
        RunLoop::main().post(
            [self = shared_from_this(), number, error = *error] { self->transferDidEnd(number, error); });
        return;
    }
    // The handlers and the posted events hold the connection strongly. This is how it keeps itself
    // alive while its owner may drop it.
    auto self = shared_from_this();
    transfer->onResponse = [self, number](const URLResponse& response) {
        RunLoop::main().post([self, number, response] { self->transferDidRespond(number, response); });
    };
    transfer->onData = [self, number](const char* bytes, std::size_t length) {
        RunLoop::main().post(
            [self, number, data = Data(bytes, bytes + length)] { self->transferDidReceive(number, data); });
    };
    _transfer = transfer;
    URLLoadingThread::shared().start(transfer, [self, number](std::optional<URLError> error) {
        RunLoop::main().post([self, number, error = std::move(error)] { self->transferDidEnd(number, error); });
    });
}

// Before start or after end, cancel only marks the connection ended. Otherwise it withdraws the
// transfer and ends without telling the delegate anything.
void URLConnection::cancel() {
    if (!_started || _ended) {
        _ended = true;
        return;
    }
    if (_transfer) {
        URLLoadingThread::shared().cancel(_transfer);
    }
    end();
}

void URLConnection::transferDidRespond(int transfer, const URLResponse& response) {
    if (!isCurrent(transfer)) {
        return;
    }
    // The delegate is held weakly. Once it is gone, events are dropped.
    if (auto delegate = _delegate.lock()) {
        delegate->didReceiveResponse(shared_from_this(), response);
    }
}

void URLConnection::transferDidReceive(int transfer, const Data& data) {
    if (!isCurrent(transfer)) {
        return;
    }
    if (auto delegate = _delegate.lock()) {
        delegate->didReceiveData(shared_from_this(), data);
    }
}

void URLConnection::transferDidEnd(int transfer, const std::optional<URLError>& error) {
    if (!isCurrent(transfer)) {
        return;
    }
    // An error wins over a redirect, and a redirect wins over finishing.
    if (error) {
        fail(*error);
        return;
    }
    if (_transfer && _transfer->receivedRedirect()) {
        followRedirect();
        return;
    }
    auto self = shared_from_this();  // the delegate may drop its last reference
    end();
    if (auto delegate = _delegate.lock()) {
        delegate->didFinishLoading(self);
    }
}

void URLConnection::followRedirect() {
    std::optional<URLRequest> next = _transfer->redirectRequest();
    if (!next) {
        deliverRedirectAnswer();
        return;
    }
    // _redirects counts the redirects followed over the whole connection. With 20 followed, the
    // 21st fails, naming the original address.
    if (_redirects >= maximumRedirects) {
        fail(URLError(URLError::HTTPTooManyRedirects, _originalRequest.URL()));
        return;
    }
    ++_redirects;
    auto self = shared_from_this();
    if (auto delegate = _delegate.lock()) {
        // The delegate may answer another request or none, and it may cancel during the call,
        // which sets _ended.
        next = delegate->willSendRequest(self, *next, *_transfer->response());
        if (_ended) {
            return;  // cancelled by the delegate
        }
    }
    if (!next) {
        deliverRedirectAnswer();
        return;
    }
    send(*next);
}

void URLConnection::deliverRedirectAnswer() {
    auto self = shared_from_this();
    // The local copy keeps the transfer, and the response handed to the delegate, alive if the
    // delegate cancels during a call and end resets _transfer.
    auto transfer = _transfer;
    auto delegate = _delegate.lock();
    if (delegate) {
        delegate->didReceiveResponse(self, *transfer->response());
        // After each call into the delegate, a cancel made there stops any further calls.
        if (_ended) {
            return;
        }
        if (!transfer->redirectBody().empty()) {
            delegate->didReceiveData(self, transfer->redirectBody());
            if (_ended) {
                return;
            }
        }
    }
    end();
    if (delegate) {
        delegate->didFinishLoading(self);
    }
}

void URLConnection::fail(const URLError& error) {
    // end drops the transfer whose handlers may hold the last references. It runs before the
    // callback, so the delegate already sees isLoading false.
    auto self = shared_from_this();
    end();
    if (auto delegate = _delegate.lock()) {
        delegate->didFailWithError(self, error);
    }
}

void URLConnection::end() {
    _ended = true;
    // Resetting the transfer breaks the cycle between the connection and its transfer's handlers.
    _transfer.reset();  // its handlers hold this connection
    --loadingConnections;
    RunLoop::main().endActivity();
}

}  // namespace platform
