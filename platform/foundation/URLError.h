#pragma once

#include <string>

namespace platform {

// Why a request got no (complete) answer. The codes and the domain are the
// ones the application's error handling knows from its platform.
class URLError {
public:
    enum Code {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        UnsupportedURL = -1002,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        NetworkConnectionLost = -1005,
        HTTPTooManyRedirects = -1007,
        BadServerResponse = -1011,
    };

    static constexpr const char* errorDomain = "NSURLErrorDomain";

    URLError() = default;
    URLError(Code code, std::string failingURL);

    std::string domain() const { return errorDomain; }
    int code() const { return _code; }
    const std::string& localizedDescription() const { return _description; }
    const std::string& failingURL() const { return _failingURL; }

    bool operator==(const URLError&) const = default;

private:
    Code _code = Unknown;
    std::string _description;
    std::string _failingURL;
};

}  // namespace platform
