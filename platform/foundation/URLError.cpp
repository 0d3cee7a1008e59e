/*
 * Builds URL errors whose description is a fixed text chosen by code. Unknown, and any code
 * without a case of its own, gets "unknown error".
 */
#include "platform/foundation/URLError.h"

namespace platform {

namespace {

const char* descriptionOf(URLError::Code code) {
    switch (code) {
        case URLError::Cancelled:
            return "cancelled";
        case URLError::BadURL:
            return "bad URL";
        case URLError::TimedOut:
            return "The request timed out.";
        case URLError::UnsupportedURL:
            return "unsupported URL";
        case URLError::CannotFindHost:
            return "A server with the specified hostname could not be found.";
        case URLError::CannotConnectToHost:
            return "Could not connect to the server.";
        case URLError::NetworkConnectionLost:
            return "The network connection was lost.";
        case URLError::HTTPTooManyRedirects:
            return "too many HTTP redirects";
        case URLError::BadServerResponse:
            return "The server returned an invalid response.";
        case URLError::Unknown:
            // Unknown shares the fallback text below.
            break;
    }
    return "unknown error";
}

}  // namespace

// The description is set once, here. The defaulted operator== compares it along with the code and
// address, and a default-constructed error leaves it empty.
URLError::URLError(Code code, std::string failingURL)
    : _code(code), _description(descriptionOf(code)), _failingURL(std::move(failingURL)) {}

}  // namespace platform
