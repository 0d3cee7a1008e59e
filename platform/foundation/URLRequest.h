#pragma once

#include <string>

#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/HTTPBodyStream.h"
#include "platform/foundation/HTTPHeaderFields.h"
#include "platform/foundation/Value.h"

namespace platform {

// What to ask a server: the address, the method, header fields, a body and how
// long to wait. A plain value: change a copy to make a variant.
class URLRequest {
public:
    // A request that names no time-out of its own waits this long without
    // progress (the application's modules name 15 seconds too).
    static constexpr double defaultTimeoutInterval = FetchLimits::waitSeconds;

    URLRequest() = default;
    explicit URLRequest(std::string URL, double timeoutInterval = defaultTimeoutInterval);

    const std::string& URL() const { return _URL; }
    void setURL(std::string URL) { _URL = std::move(URL); }

    const std::string& HTTPMethod() const { return _HTTPMethod; }
    void setHTTPMethod(std::string method) { _HTTPMethod = std::move(method); }

    // Seconds the request may go without progress (no connection, no bytes)
    // before it fails as timed out; none (0) means the default.
    double timeoutInterval() const { return _timeoutInterval; }
    void setTimeoutInterval(double seconds) { _timeoutInterval = seconds; }

    const HTTPHeaderFields& allHTTPHeaderFields() const { return _headers; }
    std::string valueForHTTPHeaderField(const std::string& field) const { return _headers.value(field); }
    void setValue(const std::string& value, const std::string& field) { _headers.set(field, value); }
    void addValue(const std::string& value, const std::string& field) { _headers.add(field, value); }
    void setAllHTTPHeaderFields(HTTPHeaderFields headers) { _headers = std::move(headers); }

    const Data& HTTPBody() const { return _HTTPBody; }
    void setHTTPBody(Data body) { _HTTPBody = std::move(body); }
    // A body read as it is sent, in place of HTTPBody when it is not empty.
    const platform::HTTPBodyStream& HTTPBodyStream() const { return _HTTPBodyStream; }
    void setHTTPBodyStream(platform::HTTPBodyStream stream) { _HTTPBodyStream = std::move(stream); }

    // The address of the page this request belongs to (a web view sets it to
    // the page's own address for the page and for its resources).
    const std::string& mainDocumentURL() const { return _mainDocumentURL; }
    void setMainDocumentURL(std::string URL) { _mainDocumentURL = std::move(URL); }

    bool operator==(const URLRequest&) const = default;

private:
    std::string _URL;
    std::string _HTTPMethod = "GET";
    double _timeoutInterval = defaultTimeoutInterval;
    HTTPHeaderFields _headers;
    Data _HTTPBody;
    platform::HTTPBodyStream _HTTPBodyStream;
    std::string _mainDocumentURL;
};

}  // namespace platform
