/*
 * Turns one URLRequest into a configured libcurl easy handle, then interprets what libcurl hands
 * back for it. prepare() checks the address and the host map, sets the handle's options and
 * registers static callbacks whose user pointer is `this`, so the object must stay where it is
 * while libcurl drives the handle. Header lines go through headerLine, which starts over at each
 * status line and ends a block at the blank line. headerBlockEnded then builds the response and
 * picks the body limit that bodyBytes enforces. Header and body callbacks, and progress reports
 * whose counts changed, refresh the idle clock that idleDeadline reads; once libcurl is done,
 * errorForResult maps its code and redirectRequest builds the follow-up request.
 */
#include "platform/foundation/URLTransfer.h"

#include "platform/foundation/Libcurl.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/foundation/HostMap.h"
#include "platform/foundation/URLTimeoutCeiling.h"

namespace platform {

namespace {

// call_once runs global_init a single time even when several threads prepare transfers at the same
// moment; it has to run before any handle is made.
void initialiseLibcurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { Libcurl::get().global_init(CURL_GLOBAL_DEFAULT); });
}

// For empty or all-space text, begin lands past end, so the comparison yields an empty string
// instead of a reversed range; for example, the value part " text/html\r\n" of a header line
// becomes "text/html".
std::string trimmed(const std::string& text) {
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
    auto end = std::find_if_not(text.rbegin(), text.rend(), isSpace).base();
    return begin < end ? std::string(begin, end) : std::string();
}

// Takes its copy by value and lowers it in place; the unsigned char parameter keeps bytes above
// 127 from reaching tolower as negative values.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct ParsedAddress {
    std::string scheme;
    std::string host;
};

std::optional<ParsedAddress> parseAddress(const std::string& address, URLError::Code& failure) {
    const Libcurl& curl = Libcurl::get();
    // The deleter frees the parse handle on every return path below.
    std::unique_ptr<CURLU, void (*)(CURLU*)> url(curl.url(), curl.url_cleanup);
    CURLUcode result = Libcurl::get().url_set(url.get(), CURLUPART_URL, address.c_str(), 0);
    if (result != CURLUE_OK) {
        failure = result == CURLUE_UNSUPPORTED_SCHEME ? URLError::UnsupportedURL : URLError::BadURL;
        return std::nullopt;
    }
    ParsedAddress parsed;
    char* part = nullptr;
    // url_get hands back memory that libcurl allocated; it is copied, then released with libcurl's
    // free right away.
    if (Libcurl::get().url_get(url.get(), CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
        parsed.scheme = lowercased(part);
        Libcurl::get().free(part);
    }
    part = nullptr;
    if (Libcurl::get().url_get(url.get(), CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        parsed.host = part;
        Libcurl::get().free(part);
    }
    if (parsed.scheme != "http" && parsed.scheme != "https") {
        failure = URLError::UnsupportedURL;
        return std::nullopt;
    }
    if (parsed.host.empty()) {
        failure = URLError::BadURL;
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

// Gives _lastProgress a value at construction, so idleDeadline has a time to count from even
// before prepare runs.
URLTransfer::URLTransfer(URLRequest request) : _request(std::move(request)) { madeProgress(); }

URLTransfer::~URLTransfer() {
    // _handle is null when prepare failed or never ran.
    if (_handle) {
        Libcurl::get().easy_cleanup(_handle);
    }
    // The lists are freed after the handle, because the handle's header and connect-to options
    // point at them.
    Libcurl::get().slist_free_all(_headerList);
    Libcurl::get().slist_free_all(_connectRules);
}

// Each early error return comes before easy_init or right after it fails, so a failed prepare
// leaves _handle null, and URLTransferGroup::add then refuses the transfer.
std::optional<URLError> URLTransfer::prepare() {
    initialiseLibcurlOnce();
    URLError::Code failure = URLError::BadURL;
    std::optional<ParsedAddress> address = parseAddress(_request.URL(), failure);
    if (!address) {
        return error(failure);
    }
    // No rule means the host may not be reached at all. An empty rule means connecting as usual,
    // and a non-empty rule is handed to CURLOPT_CONNECT_TO below.
    std::optional<std::string> connectRule = HostMap::current().connectRuleFor(address->host);
    if (!connectRule) {
        return error(URLError::CannotFindHost);
    }

    // Lower-cased so that "Example.com" and "example.com" count as one host in URLTransferGroup's
    // per-host limit.
    _host = lowercased(address->host);
    _handle = Libcurl::get().easy_init();
    if (!_handle) {
        return error(URLError::Unknown);
    }
    Libcurl::get().easy_setopt(_handle, CURLOPT_URL, _request.URL().c_str());
    // Stores `this` on the handle, so the handle can be traced back to its transfer.
    Libcurl::get().easy_setopt(_handle, CURLOPT_PRIVATE, this);
    // Keeps libcurl from using signals for its own timing, which matters when transfers run off
    // the main thread.
    Libcurl::get().easy_setopt(_handle, CURLOPT_NOSIGNAL, 1L);
    Libcurl::get().easy_setopt(_handle, CURLOPT_PROXY, "");  // never through a proxy from the environment
    Libcurl::get().easy_setopt(_handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed here; together with the protocol list, each hop is left to the
    // owner through redirectRequest.
    Libcurl::get().easy_setopt(_handle, CURLOPT_FOLLOWLOCATION, 0L);
    if (!connectRule->empty()) {
        _connectRules = Libcurl::get().slist_append(nullptr, connectRule->c_str());
        Libcurl::get().easy_setopt(_handle, CURLOPT_CONNECT_TO, _connectRules);
    }
    // Converts the time-out to milliseconds and keeps it at 1 ms or more: 60 s gives 60000, while
    // 0.0004 s would give 0.4 and becomes 1. Only connecting is timed by libcurl; time without
    // progress is judged by the group through idleDeadline.
    auto timeout = static_cast<long>(std::max(1.0, timeoutSeconds() * 1000));
    Libcurl::get().easy_setopt(_handle, CURLOPT_CONNECTTIMEOUT_MS, timeout);

    Libcurl::get().easy_setopt(_handle, CURLOPT_HEADERFUNCTION, &URLTransfer::receiveHeader);
    Libcurl::get().easy_setopt(_handle, CURLOPT_HEADERDATA, this);
    Libcurl::get().easy_setopt(_handle, CURLOPT_WRITEFUNCTION, &URLTransfer::receiveBody);
    Libcurl::get().easy_setopt(_handle, CURLOPT_WRITEDATA, this);
    Libcurl::get().easy_setopt(_handle, CURLOPT_XFERINFOFUNCTION, &URLTransfer::reportProgress);
    Libcurl::get().easy_setopt(_handle, CURLOPT_XFERINFODATA, this);
    // The progress callback above is only called when NOPROGRESS is off.
    Libcurl::get().easy_setopt(_handle, CURLOPT_NOPROGRESS, 0L);

    configureMethodAndBody();
    configureHeaders();
    // Starts the idle clock again now that the setup is done.
    madeProgress();
    return std::nullopt;
}

// Picks the method. HEAD sends no body, and GET or no method at all sends a plain GET. Any other
// method except POST becomes a custom request and returns early when it has no body. POST, and
// custom methods with a body, fall through and send the stream if there is one, otherwise the
// inline bytes.
void URLTransfer::configureMethodAndBody() {
    const std::string& method = _request.HTTPMethod();
    const Data& body = _request.HTTPBody();
    if (method == "HEAD") {
        Libcurl::get().easy_setopt(_handle, CURLOPT_NOBODY, 1L);
        return;
    }
    if (method == "GET" || method.empty()) {
        Libcurl::get().easy_setopt(_handle, CURLOPT_HTTPGET, 1L);
        return;
    }
    if (method != "POST") {
        Libcurl::get().easy_setopt(_handle, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (body.empty() && _request.HTTPBodyStream().empty()) {
            return;
        }
    }
    if (!_request.HTTPBodyStream().empty()) {
        configureStreamedBody();
        return;
    }
    // The body lives in _request as long as the handle does.
    static const char nothing[] = "";
    // The size is set before the data, so libcurl takes exactly body.size() bytes, embedded zero
    // bytes included, instead of measuring a C string.
    Libcurl::get().easy_setopt(_handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    // An empty body still gets a valid pointer; with size 0 it goes out as an empty body.
    Libcurl::get().easy_setopt(_handle, CURLOPT_POSTFIELDS,
                               body.empty() ? nothing : reinterpret_cast<const char*>(body.data()));
}

// The body is read as libcurl sends it. A file that cannot be read stops
// the request (sendBody aborts it) rather than sending less than declared.
void URLTransfer::configureStreamedBody() {
    // A fresh reader starts at the stream's beginning; the declared size is the stream's length,
    // or 0 when it has none.
    _bodyReader = std::make_unique<HTTPBodyStream::Reader>(_request.HTTPBodyStream());
    Libcurl::get().easy_setopt(_handle, CURLOPT_POST, 1L);
    Libcurl::get().easy_setopt(_handle, CURLOPT_POSTFIELDSIZE_LARGE,
                               static_cast<curl_off_t>(_request.HTTPBodyStream().length().value_or(0)));
    Libcurl::get().easy_setopt(_handle, CURLOPT_READFUNCTION, &URLTransfer::sendBody);
    Libcurl::get().easy_setopt(_handle, CURLOPT_READDATA, this);
    Libcurl::get().easy_setopt(_handle, CURLOPT_SEEKFUNCTION, &URLTransfer::rewindBody);
    Libcurl::get().easy_setopt(_handle, CURLOPT_SEEKDATA, this);
}

// libcurl sends a request again on a fresh connection when the kept one was
// found closed under it; the body then starts over.
int URLTransfer::rewindBody(void* transfer, std::int64_t offset, int origin) {
    // Only a seek back to the very start is honoured, by replacing the reader with a new one over
    // the same stream. Any other seek is refused, and libcurl then fails the resend, which
    // errorForResult maps to NetworkConnectionLost.
    auto& self = *static_cast<URLTransfer*>(transfer);
    if (offset != 0 || origin != SEEK_SET || !self._bodyReader) {
        return CURL_SEEKFUNC_CANTSEEK;
    }
    self._bodyReader = std::make_unique<HTTPBodyStream::Reader>(self._request.HTTPBodyStream());
    return CURL_SEEKFUNC_OK;
}

// Fills at most size*count bytes. A short or zero count is taken by libcurl as the body's end,
// while a read failure aborts the transfer, which errorForResult reports through its default case.
std::size_t URLTransfer::sendBody(char* bytes, std::size_t size, std::size_t count, void* transfer) {
    auto& self = *static_cast<URLTransfer*>(transfer);
    std::size_t read = self._bodyReader ? self._bodyReader->read(bytes, size * count) : 0;
    if (self._bodyReader && self._bodyReader->failed()) {
        return CURL_READFUNC_ABORT;
    }
    return read;
}

void URLTransfer::configureHeaders() {
    bool hasExpect = false;
    for (const auto& [name, value] : _request.allHTTPHeaderFields().fields()) {
        // "Name;" is libcurl's way of sending a field with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        _headerList = Libcurl::get().slist_append(_headerList, line.c_str());
        // When the caller set its own Expect field, that one is sent and the empty "Expect:" below
        // is not added.
        hasExpect = hasExpect || HTTPHeaderFields::namesEqual(name, "Expect");
    }
    if (!hasExpect) {
        // Large bodies go at once rather than waiting for "100 Continue".
        _headerList = Libcurl::get().slist_append(_headerList, "Expect:");
    }
    Libcurl::get().easy_setopt(_handle, CURLOPT_HTTPHEADER, _headerList);
}

// Both receivers stop the transfer (by taking fewer bytes than offered) when
// the answer goes past its limit.
std::size_t URLTransfer::receiveHeader(char* bytes, std::size_t size, std::size_t count, void* transfer) {
    // libcurl hands over one whole header line per call. Returning anything other than size*count
    // makes libcurl end the transfer with an error.
    auto* self = static_cast<URLTransfer*>(transfer);
    self->madeProgress();
    return self->headerLine(std::string(bytes, size * count)) ? size * count : 0;
}

std::size_t URLTransfer::receiveBody(char* bytes, std::size_t size, std::size_t count, void* transfer) {
    auto* self = static_cast<URLTransfer*>(transfer);
    self->madeProgress();
    return self->bodyBytes(bytes, size * count) ? size * count : 0;
}

// libcurl calls this periodically even when nothing moves, so only changed byte counts refresh the
// idle clock; otherwise a stalled transfer would never time out. Returning 0 lets the transfer go
// on.
int URLTransfer::reportProgress(void* transfer, long long, long long downloaded, long long, long long uploaded) {
    auto* self = static_cast<URLTransfer*>(transfer);
    if (downloaded != self->_downloaded || uploaded != self->_uploaded) {
        self->_downloaded = downloaded;
        self->_uploaded = uploaded;
        self->madeProgress();
    }
    return 0;
}

// _headerBytes adds up every header block of the answer, 1xx and redirect blocks included.
bool URLTransfer::headerLine(const std::string& line) {
    _headerBytes += line.size();
    if (_headerBytes > FetchLimits::headerBytes) {
        return exceed();
    }
    // A status line starts a new block and drops the fields collected so far. "HTTP/1.1 404 Not
    // Found\r\n" gives atoi("404 Not Found") = 404, and a line without a space gives 0.
    if (line.rfind("HTTP/", 0) == 0) {
        _receivedHeaders = HTTPHeaderFields();
        size_t space = line.find(' ');
        _statusCode = space == std::string::npos ? 0 : std::atoi(line.c_str() + space + 1);
        return true;
    }
    if (line == "\r\n" || line == "\n") {
        return headerBlockEnded();
    }
    // Lines without a colon are dropped.
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
        _receivedHeaders.add(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
    return true;
}

bool URLTransfer::headerBlockEnded() {
    if (_statusCode >= 100 && _statusCode < 200) {
        return true;  // "100 Continue" and friends: the real answer follows
    }
    // _response is set for redirects too, because bodyBytes uses it to keep the redirect's body.
    _response = URLResponse(_request.URL(), _statusCode, _receivedHeaders);
    FetchLimits::Kind kind = FetchLimits::kindOfContentType(lowercased(_receivedHeaders.value("Content-Type")));
    // A redirect's body gets the document limit, whatever its content type says.
    _answerLimit = _response->isRedirect() ? FetchLimits::documentBytes : FetchLimits::bytesFor(kind);
    std::string declared = _receivedHeaders.value("Content-Length");
    // A HEAD answer or a 304 may declare the length of a body it does not send.
    bool hasBody = _request.HTTPMethod() != "HEAD" && _statusCode != 304 && _statusCode != 204;
    // With a limit of 1,000,000 and "Content-Length: 5000000", the transfer stops at the blank
    // line.
    if (hasBody && !declared.empty() && std::strtoull(declared.c_str(), nullptr, 10) > _answerLimit) {
        return exceed();  // refused before a byte of it is read
    }
    if (!_response->isRedirect() && onResponse) {
        onResponse(*_response);
    }
    return true;
}

// Bytes arriving before any final header block are accepted and dropped. The running total is
// checked before the bytes are used: with a limit of 100, chunks of 60 then 50 reach 110 on the
// second one, so that chunk is refused after the first 60 went out.
bool URLTransfer::bodyBytes(const char* bytes, std::size_t length) {
    if (!_response) {
        return true;
    }
    _bodyBytes += length;
    if (_bodyBytes > _answerLimit) {
        return exceed();
    }
    if (_response->isRedirect()) {
        _redirectBody.insert(_redirectBody.end(), bytes, bytes + length);
    } else if (onData) {
        onData(bytes, length);
    }
    return true;
}

// CURLINFO_REDIRECT_URL gives the Location target as libcurl resolved it, even though it was not
// followed. The copy keeps every header of the original request.
std::optional<URLRequest> URLTransfer::redirectRequest() const {
    if (!receivedRedirect() || !_handle) {
        return std::nullopt;
    }
    char* location = nullptr;
    if (Libcurl::get().easy_getinfo(_handle, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location) {
        return std::nullopt;
    }
    URLRequest next = _request;
    next.setURL(location);
    int status = _response->statusCode();
    const std::string& method = _request.HTTPMethod();
    // A 303 turns any method except HEAD into GET, while a 301 or 302 does so only for POST; a PUT
    // answered by 303 becomes a GET without a body, but a PUT answered by 302 stays a PUT. 307 and
    // 308 keep the method and the body.
    bool becomesGet = (status == 303 && method != "HEAD") || ((status == 301 || status == 302) && method == "POST");
    if (becomesGet) {
        next.setHTTPMethod("GET");
        next.setHTTPBody({});
        next.setHTTPBodyStream({});
        HTTPHeaderFields headers = next.allHTTPHeaderFields();
        headers.remove("Content-Type");
        headers.remove("Content-Length");
        next.setAllHTTPHeaderFields(std::move(headers));
    }
    return next;
}

// A time-out of 0 or less means the default, and the ceiling caps the result when it is set. A
// request of 60 s under a ceiling of 5 s gets 5 s, and a request of 0 with no ceiling gets the
// default.
double URLTransfer::timeoutSeconds() const {
    double seconds = _request.timeoutInterval();
    seconds = seconds > 0 ? seconds : URLRequest::defaultTimeoutInterval;
    double longest = URLTimeoutCeiling::seconds();
    return longest > 0 ? std::min(seconds, longest) : seconds;
}

URLTransfer::Clock::time_point URLTransfer::idleDeadline() const {
    // _lastProgress holds a raw steady_clock tick count, which is turned back into a time point
    // here.
    auto last = Clock::time_point(Clock::duration(_lastProgress.load()));
    auto allowed = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds()));
    return last + allowed;
}

std::optional<URLError> URLTransfer::errorForResult(int resultCode) const {
    // A limit stop overrides libcurl's own code, which would then only report the bytes refused by
    // the receivers.
    if (_exceededLimit) {
        return error(URLError::NetworkConnectionLost);  // as if the server had hung up there
    }
    switch (static_cast<CURLcode>(resultCode)) {
        case CURLE_OK:
            // Finished without a final header block, for example after only 1xx answers.
            if (!_response) {
                return error(URLError::BadServerResponse);
            }
            return std::nullopt;
        case CURLE_URL_MALFORMAT:
            return error(URLError::BadURL);
        case CURLE_COULDNT_RESOLVE_HOST:
            return error(URLError::CannotFindHost);
        case CURLE_COULDNT_CONNECT:
            return error(URLError::CannotConnectToHost);
        case CURLE_OPERATION_TIMEDOUT:
            return error(URLError::TimedOut);
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_SEND_FAIL_REWIND:
        case CURLE_RECV_ERROR:
            return error(URLError::NetworkConnectionLost);
        case CURLE_UNSUPPORTED_PROTOCOL:  // the address was checked: this is a reply that is not HTTP
        case CURLE_WEIRD_SERVER_REPLY:
            return error(URLError::BadServerResponse);
        case CURLE_TOO_MANY_REDIRECTS:
            return error(URLError::HTTPTooManyRedirects);
        default:
            return error(URLError::Unknown);
    }
}

}  // namespace platform
