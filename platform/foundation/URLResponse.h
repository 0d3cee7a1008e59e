#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/HTTPHeaderFields.h"

namespace platform {

// A server's answer to one request: the address it came from, the status code
// and the header fields. 404 and 500 are answers like any other; only a
// transport failure is an error.
class URLResponse {
public:
    static constexpr std::int64_t unknownLength = -1;

    URLResponse() = default;
    URLResponse(std::string URL, int statusCode, HTTPHeaderFields headers);

    const std::string& URL() const { return _URL; }
    int statusCode() const { return _statusCode; }
    const HTTPHeaderFields& allHeaderFields() const { return _headers; }
    std::string valueForHTTPHeaderField(const std::string& field) const { return _headers.value(field); }

    // The declared length of the body ("Content-Length"), or unknownLength.
    std::int64_t expectedContentLength() const;
    // The media type of "Content-Type" in lower case, without parameters.
    std::string MIMEType() const;
    // The "charset" parameter of "Content-Type", if any.
    std::string textEncodingName() const;

    bool isRedirect() const;  // 301, 302, 303, 307 or 308 with a "Location"

    // A status of success: 200 to 299.
    static bool isSuccessStatusCode(int statusCode) { return statusCode >= 200 && statusCode < 300; }
    bool succeeded() const { return isSuccessStatusCode(_statusCode); }

    bool operator==(const URLResponse&) const = default;

private:
    std::string _URL;
    int _statusCode = 0;
    HTTPHeaderFields _headers;
};

}  // namespace platform
