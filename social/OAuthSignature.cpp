/*
 * Builds the OAuth 1.0a signature base string and signs it. baseString upper-cases the method and
 * percent-encodes the normalized address and the sorted, joined parameters a second time; sign
 * keys HMAC-SHA1 with both encoded secrets and Base64-encodes the digest. queryParameters hands
 * callers the address's query as pairs to sign, since baseStringURI drops it.
 */
#include "social/OAuthSignature.h"

#include <algorithm>
#include <cctype>

#include "format/Base64.h"
#include "platform/foundation/Crypto.h"

namespace {

std::string lowercase(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

std::string_view withoutQueryAndFragment(std::string_view URL) {
    // A missing '?' or '#' gives npos, so min picks the other, or keeps the whole address when
    // neither occurs.
    return URL.substr(0, std::min(URL.find('?'), URL.find('#')));
}

}  // namespace

std::string OAuthSignature::normalizedParameters(const FormEncoding::Pairs& parameters) {
    std::vector<std::pair<std::string, std::string>> encoded;
    encoded.reserve(parameters.size());
    for (const auto& [name, value] : parameters) {
        encoded.emplace_back(FormEncoding::percentEncode(name), FormEncoding::percentEncode(value));
    }
    // Pairs compare by encoded name and then value byte by byte, so duplicates a=2 and a=10 sort
    // as a=10 before a=2.
    std::sort(encoded.begin(), encoded.end());
    std::string text;
    for (const auto& [name, value] : encoded) {
        if (!text.empty()) {
            text += '&';
        }
        text += name + "=" + value;
    }
    return text;
}

std::string OAuthSignature::baseStringURI(std::string_view URL) {
    std::string_view address = withoutQueryAndFragment(URL);
    std::size_t schemeEnd = address.find("://");
    // An address without "://" is used as it stands, with no lower-casing or port handling.
    if (schemeEnd == std::string_view::npos) {
        return std::string(address);
    }
    std::string scheme = lowercase(address.substr(0, schemeEnd));
    std::string_view rest = address.substr(schemeEnd + 3);
    std::size_t pathStart = rest.find('/');
    std::string authority = lowercase(rest.substr(0, pathStart));
    std::string path = pathStart == std::string_view::npos ? "/" : std::string(rest.substr(pathStart));
    std::size_t colon = authority.rfind(':');
    // The ']' test leaves an IPv6 literal without a port alone: in "[::1]" the last ':' comes
    // before ']'.
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
        std::string port = authority.substr(colon + 1);
        if ((scheme == "http" && port == "80") || (scheme == "https" && port == "443")) {
            authority.erase(colon);
        }
    }
    return scheme + "://" + authority + path;
}

FormEncoding::Pairs OAuthSignature::queryParameters(std::string_view URL) {
    std::size_t question = URL.find('?');
    if (question == std::string_view::npos) {
        return {};
    }
    std::string_view query = URL.substr(question + 1);
    // A fragment after the query is cut off before decoding.
    return FormEncoding::decode(query.substr(0, query.find('#')));
}

std::string OAuthSignature::baseString(const std::string& HTTPMethod, std::string_view URL,
                                       const FormEncoding::Pairs& parameters) {
    std::string upperMethod(HTTPMethod);
    std::transform(upperMethod.begin(), upperMethod.end(), upperMethod.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The address and the joined parameters are encoded again, so their '&' and '=' become %26 and
    // %3D and only two literal '&' separate the three parts.
    return upperMethod + "&" + FormEncoding::percentEncode(baseStringURI(URL)) + "&" +
           FormEncoding::percentEncode(normalizedParameters(parameters));
}

std::string OAuthSignature::sign(std::string_view baseString, std::string_view consumerSecret,
                                 std::string_view tokenSecret) {
    // Each secret is encoded before joining, so an '&' inside a secret cannot be mistaken for the
    // separator.
    std::string key = FormEncoding::percentEncode(consumerSecret) + "&" + FormEncoding::percentEncode(tokenSecret);
    platform::Data digest = platform::Crypto::hmacSHA1(key, baseString);
    return format::Base64::encode(digest);
}
