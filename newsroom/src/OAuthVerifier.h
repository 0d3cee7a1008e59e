#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "newsroom/src/Request.h"

namespace newsroom {

// Checks the HMAC-SHA1 signature of an OAuth 1.0a request as a service
// provider does (RFC 5849): it reads the "Authorization: OAuth …" field,
// rebuilds the signature base string from the method, "http://<Host><path>",
// the query, a form body and the protocol parameters, and compares the
// signature made with the consumer's secret and the token's. A request is
// accepted only within `timestampWindow` seconds either side of the service's
// clock, and a nonce once per consumer and timestamp, so a replayed request
// is refused; nonces are forgotten once their timestamp has left the window,
// when the timestamp alone refuses a replay.
//
// Written apart from the application's signer on purpose: the two must agree
// only because both follow the standard. Thread-safe.
class OAuthVerifier {
public:
    enum class Verdict {
        Accepted,
        Missing,            // no OAuth authorisation
        Malformed,          // a required parameter is missing or the field cannot be read
        UnsupportedMethod,  // not HMAC-SHA1
        UnknownConsumer,
        UnknownToken,
        WrongSignature,
        StaleTimestamp,  // outside the window around the service's clock
        ReusedNonce
    };

    // Five minutes either side, as the large OAuth 1.0a services allow: wide
    // enough for a phone whose clock is a little off, narrow enough that a
    // captured request cannot be sent again later and that the nonces to
    // remember stay few.
    static constexpr long long timestampWindow = 300;

    struct Verified {
        Verdict verdict = Verdict::Missing;
        std::string consumerKey;
        std::string token;
        std::map<std::string, std::string> protocol;  // the "oauth_…" parameters
        // The request's own parameters that the signature covers: the query's
        // and, for a form body, the body's. Anything else the request carries
        // may have been changed by anyone.
        std::vector<std::pair<std::string, std::string>> parameters;

        std::string parameter(const std::string& name) const;
    };

    // The token's secret (and whether the token belongs to that consumer), asked
    // for every request that names a token.
    using TokenSecretLookup =
        std::function<std::optional<std::string>(const std::string& consumerKey, const std::string& token)>;

    void addConsumer(const std::string& key, const std::string& secret);
    bool knowsConsumer(const std::string& key) const;

    // `now` in seconds since 1970 (the platform clock in the services).
    Verified verify(const Request& request, const TokenSecretLookup& tokenSecret, long long now);
    std::size_t rememberedNonceCount() const;

    static const char* describe(Verdict verdict);

    // The pieces, public for tests.
    static std::optional<std::map<std::string, std::string>> authorizationParameters(std::string_view field);
    static std::string encode(std::string_view text);
    static std::string decode(std::string_view text, bool plusIsSpace = true);
    static std::vector<std::pair<std::string, std::string>> pairs(std::string_view text);
    static std::vector<std::pair<std::string, std::string>> signedParameters(const Request& request);
    static std::string baseString(const Request& request, const std::map<std::string, std::string>& protocol);
    static std::string signature(const std::string& baseString, const std::string& consumerSecret,
                                 const std::string& tokenSecret);

private:
    mutable std::mutex _mutex;
    std::map<std::string, std::string> _consumers;
    void forgetNoncesBefore(long long timestamp);

    std::map<long long, std::set<std::string>> _seenNonces;  // timestamp → consumer + nonce
};

}  // namespace newsroom
