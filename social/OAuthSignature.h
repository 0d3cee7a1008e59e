#pragma once

#include <string>
#include <string_view>

#include "social/FormEncoding.h"

// The HMAC-SHA1 signature of OAuth 1.0a (RFC 5849, section 3.4): a base
// string of the method, the address without its query and every parameter
// (those of the query, of a form body and the protocol's own "oauth_…" ones
// except the signature), signed with the consumer secret and the token secret.
class OAuthSignature {
public:
    static constexpr const char* method = "HMAC-SHA1";

    // Parameters encoded, sorted by name and then value, joined with "&".
    static std::string normalizedParameters(const FormEncoding::Pairs& parameters);
    // Scheme and host in lower case, the port only when it is not the
    // scheme's default, then the path ("/" when empty); no query or fragment.
    static std::string baseStringURI(std::string_view URL);
    // The query parameters of an address (none without "?").
    static FormEncoding::Pairs queryParameters(std::string_view URL);

    // METHOD&encoded-URI&encoded-parameters.
    static std::string baseString(const std::string& HTTPMethod, std::string_view URL,
                                  const FormEncoding::Pairs& parameters);
    // Base64 of HMAC-SHA1 over the base string, keyed "consumer&token" (each encoded).
    static std::string sign(std::string_view baseString, std::string_view consumerSecret, std::string_view tokenSecret);
};
