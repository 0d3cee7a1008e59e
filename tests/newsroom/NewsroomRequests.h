#pragma once

#include <string>

#include "platform/foundation/URLConnection.h"

// Requests to the newsroom a test started, sent as the application sends them
// and waited for.

inline std::string text(const platform::Data& data) { return std::string(data.begin(), data.end()); }

inline platform::URLConnection::Result fetch(const std::string& URL, const std::string& method = "GET",
                                             double timeout = 10) {
    platform::URLRequest request(URL, timeout);
    request.setHTTPMethod(method);
    return platform::URLConnection::sendSynchronousRequest(request);
}

// The answer's status, 0 when none came.
inline int statusOf(const std::string& URL) {
    auto result = fetch(URL);
    return result.error ? 0 : result.response->statusCode();
}
