#pragma once

#include <optional>
#include <string>
#include <string_view>

// A key and its secret: the application's consumer credentials, or a token
// the service issued (a request token during sign-in, then the access token
// of one user).
struct OAuthToken {
    std::string key;
    std::string secret;

    bool isValid() const { return !key.empty() && !secret.empty(); }

    // The token of a service's answer ("oauth_token=…&oauth_token_secret=…&…");
    // none when either is missing.
    static std::optional<OAuthToken> fromHTTPResponseBody(std::string_view body);

    bool operator==(const OAuthToken&) const = default;
};

using OAuthConsumer = OAuthToken;
