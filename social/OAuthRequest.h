#pragma once

#include <optional>
#include <string>

#include "platform/foundation/URLRequest.h"
#include "social/FormEncoding.h"
#include "social/OAuthToken.h"

// One request to an OAuth 1.0a service, signed with HMAC-SHA1. Parameters
// go into a form body for POST and into the query otherwise; the protocol's
// parameters (consumer key, token, nonce, timestamp, signature and extras such
// as "oauth_callback" or "oauth_verifier") go into the "Authorization" field.
//
//   OAuthRequest request("POST", "http://api.twitter.test/1/statuses/update.json", consumer, accessToken);
//   request.addParameter("status", "Ferja er innstilt");
//   auto connection = URLConnection::connectionWithRequest(request.signedRequest(), delegate);
//
// The nonce is random and the timestamp comes from the platform clock unless
// set (tests check published signatures that way).
class OAuthRequest {
public:
    OAuthRequest(std::string HTTPMethod, std::string URL, OAuthConsumer consumer,
                 std::optional<OAuthToken> token = std::nullopt);

    void addParameter(const std::string& name, const std::string& value);
    void addProtocolParameter(const std::string& name, const std::string& value);  // "oauth_callback", ...
    void setNonce(std::string nonce) { _nonce = std::move(nonce); }
    void setTimestamp(std::string timestamp) { _timestamp = std::move(timestamp); }

    // The protocol parameters without the signature, the base string and the signature.
    FormEncoding::Pairs protocolParameters() const;
    std::string baseString() const;
    std::string signature() const;
    // OAuth oauth_consumer_key="…", oauth_nonce="…", … oauth_signature="…"
    std::string authorizationHeader() const;

    platform::URLRequest signedRequest(double timeoutInterval = 30) const;

private:
    FormEncoding::Pairs allSignedParameters() const;
    bool sendsBody() const;

    std::string _method;
    std::string _URL;
    OAuthConsumer _consumer;
    std::optional<OAuthToken> _token;
    FormEncoding::Pairs _parameters;
    FormEncoding::Pairs _extraProtocolParameters;
    std::string _nonce;
    std::string _timestamp;
};
