#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/HTTPHeaderFields.h"
#include "platform/foundation/URLError.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"

struct curl_slist;

namespace platform {

// One request and its answer on one libcurl handle, without following
// redirects: a redirect answer is kept aside (with its body) for the owner to
// decide on. The handlers are called on the thread that drives the transfer
// (see URLTransferGroup).
class URLTransfer {
public:
    using Clock = std::chrono::steady_clock;

    explicit URLTransfer(URLRequest request);
    ~URLTransfer();
    URLTransfer(const URLTransfer&) = delete;
    URLTransfer& operator=(const URLTransfer&) = delete;

    // Checks the address and whether its host may be reached, and sets the
    // handle up. An error means the transfer must not be started.
    std::optional<URLError> prepare();

    // The final header block (not for 1xx or redirect answers), then the body.
    std::function<void(const URLResponse&)> onResponse;
    std::function<void(const char* bytes, std::size_t length)> onData;

    const URLRequest& request() const { return _request; }
    void* handle() const { return _handle; }
    // The host the request names (in lower case), known once prepared.
    const std::string& host() const { return _host; }

    // The answer so far: the last complete header block.
    const std::optional<URLResponse>& response() const { return _response; }
    bool receivedRedirect() const { return _response && _response->isRedirect(); }
    const Data& redirectBody() const { return _redirectBody; }
    // The request a redirect answer asks for, with the method the status code calls for.
    std::optional<URLRequest> redirectRequest() const;

    // The request's time-out (the default when it has none) counts from the
    // last sign of progress.
    double timeoutSeconds() const;
    Clock::time_point idleDeadline() const;
    bool hasTimedOut(Clock::time_point now) const { return now >= idleDeadline(); }
    // The time-out counts afresh from now (a transfer that waited its turn).
    void restartIdleClock() { madeProgress(); }

    // The most body bytes this answer may have; known once its headers came.
    std::size_t answerLimit() const { return _answerLimit; }
    bool exceededLimit() const { return _exceededLimit; }

    // What libcurl's result code means for the application.
    std::optional<URLError> errorForResult(int resultCode) const;
    URLError error(URLError::Code code) const { return URLError(code, _request.URL()); }

private:
    static std::size_t receiveHeader(char* bytes, std::size_t size, std::size_t count, void* transfer);
    static std::size_t receiveBody(char* bytes, std::size_t size, std::size_t count, void* transfer);
    static std::size_t sendBody(char* bytes, std::size_t size, std::size_t count, void* transfer);
    static int rewindBody(void* transfer, std::int64_t offset, int origin);
    static int reportProgress(void* transfer, long long downloadTotal, long long downloaded, long long uploadTotal,
                              long long uploaded);

    bool headerLine(const std::string& line);
    bool headerBlockEnded();
    bool bodyBytes(const char* bytes, std::size_t length);
    bool exceed() {
        _exceededLimit = true;
        return false;
    }
    void madeProgress() { _lastProgress = Clock::now().time_since_epoch().count(); }
    void configureMethodAndBody();
    void configureStreamedBody();
    void configureHeaders();

    URLRequest _request;
    std::string _host;
    void* _handle = nullptr;
    curl_slist* _headerList = nullptr;
    std::unique_ptr<HTTPBodyStream::Reader> _bodyReader;  // a streamed body as it is sent
    curl_slist* _connectRules = nullptr;

    int _statusCode = 0;
    HTTPHeaderFields _receivedHeaders;
    std::optional<URLResponse> _response;
    Data _redirectBody;
    std::size_t _headerBytes = 0;
    std::size_t _bodyBytes = 0;
    std::size_t _answerLimit = FetchLimits::documentBytes;
    bool _exceededLimit = false;
    long long _downloaded = 0;
    long long _uploaded = 0;
    std::atomic<Clock::rep> _lastProgress;
};

}  // namespace platform
