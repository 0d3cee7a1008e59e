/*
 * Builds and signs one OAuth 1.0a request. The constructor fixes a random nonce and a whole-second
 * timestamp, parameters are collected in order, and each signature or header call recomputes the
 * base string from the address's query, the request parameters and the protocol parameters.
 * signedRequest places the parameters in the query or a form body and the header in
 * "Authorization", so what is signed matches what is sent. setNonce and setTimestamp must come
 * before any signing call to affect it.
 */
#include "social/OAuthRequest.h"

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Crypto.h"
#include "social/OAuthSignature.h"

OAuthRequest::OAuthRequest(std::string HTTPMethod, std::string URL, OAuthConsumer consumer,
                           std::optional<OAuthToken> token)
    : _method(std::move(HTTPMethod)),
      _URL(std::move(URL)),
      _consumer(std::move(consumer)),
      _token(std::move(token)),
      _nonce(platform::Crypto::hexString(platform::Crypto::randomBytes(16))),
      _timestamp(std::to_string(static_cast<long long>(std::floor(platform::Clock::now().timeIntervalSince1970())))) {}

void OAuthRequest::addParameter(const std::string& name, const std::string& value) {
    _parameters.emplace_back(name, value);
}

void OAuthRequest::addProtocolParameter(const std::string& name, const std::string& value) {
    _extraProtocolParameters.emplace_back(name, value);
}

FormEncoding::Pairs OAuthRequest::protocolParameters() const {
    FormEncoding::Pairs parameters = {{"oauth_consumer_key", _consumer.key},
                                      {"oauth_nonce", _nonce},
                                      {"oauth_signature_method", OAuthSignature::method},
                                      {"oauth_timestamp", _timestamp}};
    // No token, or one with an empty key, leaves oauth_token out, so a request made before sign-in
    // is signed without it.
    if (_token && !_token->key.empty()) {
        parameters.emplace_back("oauth_token", _token->key);
    }
    parameters.emplace_back("oauth_version", "1.0");
    // Extras such as oauth_callback follow the fixed ones; this order shows only in the header,
    // since the base string sorts.
    parameters.insert(parameters.end(), _extraProtocolParameters.begin(), _extraProtocolParameters.end());
    return parameters;
}

bool OAuthRequest::sendsBody() const { return _method == "POST" || _method == "PUT"; }

FormEncoding::Pairs OAuthRequest::allSignedParameters() const {
    // Query parameters already in the address are signed too, because the base string's address
    // drops its query.
    FormEncoding::Pairs parameters = OAuthSignature::queryParameters(_URL);
    parameters.insert(parameters.end(), _parameters.begin(), _parameters.end());
    auto protocol = protocolParameters();
    parameters.insert(parameters.end(), protocol.begin(), protocol.end());
    return parameters;
}

std::string OAuthRequest::baseString() const {
    return OAuthSignature::baseString(_method, _URL, allSignedParameters());
}

std::string OAuthRequest::signature() const {
    // Without a token the key is the encoded consumer secret followed by '&' and nothing.
    return OAuthSignature::sign(baseString(), _consumer.secret, _token ? _token->secret : "");
}

std::string OAuthRequest::authorizationHeader() const {
    auto parameters = protocolParameters();
    // signature() rebuilds the protocol parameters from the same nonce and timestamp, so header
    // and signature agree.
    parameters.emplace_back("oauth_signature", signature());
    std::string header = "OAuth ";
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        header += (index ? ", " : "") + FormEncoding::percentEncode(parameters[index].first) + "=\"" +
                  FormEncoding::percentEncode(parameters[index].second) + "\"";
    }
    return header;
}

platform::URLRequest OAuthRequest::signedRequest(double timeoutInterval) const {
    std::string URL = _URL;
    if (!sendsBody() && !_parameters.empty()) {
        // Joined with '&' when the address already has a query; that query was signed separately
        // from the query parameters.
        URL += (URL.find('?') == std::string::npos ? "?" : "&") + FormEncoding::encode(_parameters);
    }
    platform::URLRequest request(URL, timeoutInterval);
    request.setHTTPMethod(_method);
    request.setValue(authorizationHeader(), "Authorization");
    if (sendsBody()) {
        std::string body = FormEncoding::encode(_parameters);
        request.setValue("application/x-www-form-urlencoded", "Content-Type");
        // The body is the same encoding of the same parameters that was signed.
        request.setHTTPBody(platform::Data(body.begin(), body.end()));
    }
    return request;
}
