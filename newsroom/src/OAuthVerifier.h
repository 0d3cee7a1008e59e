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
// signature made with the consumer's secret and the token's. A nonce is
// accepted once per consumer and timestamp, so a replayed request is refused.
//
// Written apart from the application's signer on purpose: the two must agree
// only because both follow the standard. Thread-safe.
class OAuthVerifier {
public:
    enum class Verdict {
        Accepted,
        Missing,           // no OAuth authorisation
        Malformed,         // a required parameter is missing or the field cannot be read
        UnsupportedMethod, // not HMAC-SHA1
        UnknownConsumer,
        UnknownToken,
        WrongSignature,
        ReusedNonce
    };

    struct Verified {
        Verdict verdict = Verdict::Missing;
        std::string consumerKey;
        std::string token;
        std::map<std::string, std::string> protocol;  // the "oauth_…" parameters
    };

    // The token's secret (and whether the token belongs to that consumer), asked
    // for every request that names a token.
    using TokenSecretLookup =
        std::function<std::optional<std::string>(const std::string& consumerKey, const std::string& token)>;

    void addConsumer(const std::string& key, const std::string& secret);
    bool knowsConsumer(const std::string& key) const;

    Verified verify(const Request& request, const TokenSecretLookup& tokenSecret);

    static const char* describe(Verdict verdict);

    // The pieces, public for tests.
    static std::optional<std::map<std::string, std::string>> authorizationParameters(std::string_view field);
    static std::string encode(std::string_view text);
    static std::string decode(std::string_view text, bool plusIsSpace = true);
    static std::vector<std::pair<std::string, std::string>> pairs(std::string_view text);
    static std::string baseString(const Request& request, const std::map<std::string, std::string>& protocol);
    static std::string signature(const std::string& baseString, const std::string& consumerSecret,
                                 const std::string& tokenSecret);

private:
    mutable std::mutex _mutex;
    std::map<std::string, std::string> _consumers;
    std::set<std::string> _seenNonces;  // consumer + timestamp + nonce
};

}  // namespace newsroom
