/*
 * Parses a form-encoded token answer and keeps it only when both its key and its secret are
 * non-empty.
 */
#include "social/OAuthToken.h"

#include "social/FormEncoding.h"

std::optional<OAuthToken> OAuthToken::fromHTTPResponseBody(std::string_view body) {
    auto pairs = FormEncoding::decode(body);
    OAuthToken token{FormEncoding::value(pairs, "oauth_token"), FormEncoding::value(pairs, "oauth_token_secret")};
    if (!token.isValid()) {
        return std::nullopt;
    }
    return token;
}
