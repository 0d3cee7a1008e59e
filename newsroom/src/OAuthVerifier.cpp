/*
 * Verifies OAuth 1.0a HMAC-SHA1 signed requests: verify parses the Authorization field with
 * authorizationParameters and checks that the required protocol parameters are present and well
 * formed. It then looks up the consumer's secret and, through the caller's lookup, the token's,
 * and rebuilds the base string from the request to compare its signature with the given one. Only
 * after the signature matches are the timestamp window and the nonce checked, and the nonce is
 * recorded under its timestamp in a map that verify prunes as time passes. One mutex guards the
 * consumer table and the nonce map, while the static helpers hold no state and serve both verify
 * and tests.
 */
#include "newsroom/src/OAuthVerifier.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace newsroom {

namespace {

// Narrows the view rather than copying; characters are cast to unsigned char because std::isspace
// is undefined for negative char values.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// Compares the lowered type as a prefix, so a parameter such as "; charset=utf-8" after the type
// still counts as a form body.
bool isFormBody(const Request& request) {
    std::string type = request.headers.value("Content-Type");
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    return type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

// Folds the XOR of every byte pair into one value, so the time taken does not depend on where the
// two strings first differ; only a length mismatch returns early.
bool constantTimeEquals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

}  // namespace

void OAuthVerifier::addConsumer(const std::string& key, const std::string& secret) {
    std::lock_guard lock(_mutex);
    // A key added again replaces its earlier secret.
    _consumers[key] = secret;
}

bool OAuthVerifier::knowsConsumer(const std::string& key) const {
    std::lock_guard lock(_mutex);
    return _consumers.count(key) > 0;
}

// Percent-encodes every byte except letters, digits and "-._~", with upper-case hex: a space
// becomes "%20" and "+" becomes "%2B".
std::string OAuthVerifier::encode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high nibble gives the first digit and the low nibble the second, e.g. 0x2B gives
            // "2" then "B".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A "%" not followed by two hex digits is kept as it stands, so "50%" and "%zz" come out
// unchanged; with plusIsSpace, as for queries and form bodies, "+" becomes a space.
std::string OAuthVerifier::decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += plusIsSpace && text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

// Splits on "&" and each piece at its first "=", decoding both halves; empty pieces are skipped, a
// piece without "=" gets an empty value and repeated names are all kept in order, so "a=1&&b"
// gives (a,1) and (b,""). The loop runs while start may equal the size so the last piece is taken,
// and ends once start passes it.
std::vector<std::pair<std::string, std::string>> OAuthVerifier::pairs(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> result;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = std::min(text.find('&', start), text.size());
        std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            std::size_t equals = piece.find('=');
            result.emplace_back(decode(piece.substr(0, equals)),
                                equals == std::string_view::npos ? "" : decode(piece.substr(equals + 1)));
        }
        start = end + 1;
    }
    return result;
}

// Expects a case-insensitive "OAuth " prefix and then comma-separated name="value" pairs, e.g.
// OAuth oauth_nonce="n1", oauth_timestamp="42" gives two entries. An unquoted value, a missing
// closing quote, text other than a comma after a value, or a name given twice makes the whole
// field unreadable.
std::optional<std::map<std::string, std::string>> OAuthVerifier::authorizationParameters(std::string_view field) {
    field = trimmed(field);
    if (field.size() < 6 || !std::equal(field.begin(), field.begin() + 6, "OAuth ",
                                        [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
        return std::nullopt;
    }
    std::map<std::string, std::string> parameters;
    std::string_view rest = field.substr(6);
    while (!(rest = trimmed(rest)).empty()) {
        std::size_t equals = rest.find('=');
        // Requiring the opening quote right after "=" also ensures that equals + 2 lies within the
        // view for the search for the closing quote.
        if (equals == std::string_view::npos || equals + 1 >= rest.size() || rest[equals + 1] != '"') {
            return std::nullopt;
        }
        std::string name(trimmed(rest.substr(0, equals)));
        std::size_t close = rest.find('"', equals + 2);
        if (close == std::string_view::npos || parameters.count(name)) {
            return std::nullopt;
        }
        // Values are percent-encoded as in RFC 3986, where "+" is itself. (The
        // server library hands header values over decoded once already; a
        // second decoding leaves such values alone.)
        parameters[name] = decode(rest.substr(equals + 2, close - equals - 2), false);
        rest = trimmed(rest.substr(close + 1));
        if (!rest.empty()) {
            if (rest.front() != ',') {
                return std::nullopt;
            }
            rest.remove_prefix(1);
        }
    }
    return parameters;
}

// Returns the first value under that name, and an empty string both when the name is absent and
// when its value is empty.
std::string OAuthVerifier::Verified::parameter(const std::string& name) const {
    for (const auto& [key, value] : parameters) {
        if (key == name) {
            return value;
        }
    }
    return "";
}

// Query pairs come first and body pairs after; the signature ignores this order because baseString
// sorts, but it decides which value parameter() finds first.
std::vector<std::pair<std::string, std::string>> OAuthVerifier::signedParameters(const Request& request) {
    std::vector<std::pair<std::string, std::string>> all = pairs(request.query);
    if (isFormBody(request)) {
        auto body = pairs(request.body);
        all.insert(all.end(), body.begin(), body.end());
    }
    return all;
}

// Joins the upper-cased method, the encoded URL and the encoded normalized parameters with "&".
// Pairs are encoded before sorting because the order is that of the encoded names and then values,
// and the joined list is then encoded once more as a whole. The URL always takes "http" and leaves
// out the query, whose pairs are already among the parameters.
std::string OAuthVerifier::baseString(const Request& request, const std::map<std::string, std::string>& protocol) {
    std::vector<std::pair<std::string, std::string>> all = signedParameters(request);
    for (const auto& [name, value] : protocol) {
        // The signature cannot cover itself, and realm is left out of the base string.
        if (name != "oauth_signature" && name != "realm") {
            all.emplace_back(name, value);
        }
    }
    for (auto& [name, value] : all) {
        name = encode(name);
        value = encode(value);
    }
    std::sort(all.begin(), all.end());
    std::string normalized;
    for (const auto& [name, value] : all) {
        normalized += (normalized.empty() ? "" : "&") + name + "=" + value;
    }
    std::string method = request.method;
    std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
    // For a GET of m.vela.test/rss?a=1 this starts
    // "GET&http%3A%2F%2Fm.vela.test%2Frss&a%3D1%26oauth_".
    return method + "&" + encode("http://" + request.host + request.path) + "&" + encode(normalized);
}

// Keys HMAC-SHA1 with the encoded consumer secret, "&" and the encoded token secret, so a request
// naming no token is signed with a key ending in "&"; the 20-byte digest comes back as 28 Base64
// characters.
std::string OAuthVerifier::signature(const std::string& baseString, const std::string& consumerSecret,
                                     const std::string& tokenSecret) {
    std::string key = encode(consumerSecret) + "&" + encode(tokenSecret);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(baseString.data()), baseString.size(), digest, &length);
    // Sized for the Base64 of the largest digest plus the terminating NUL that EVP_EncodeBlock
    // writes; the string is built from the reported length only.
    unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    int encodedLength = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(encodedLength));
}

// Stops at the first failing check and returns its verdict; without an Authorization field the
// default Missing verdict stays. consumerKey, token and protocol are filled in once the field
// parses, so a refused result may carry them, but parameters are filled only on acceptance.
OAuthVerifier::Verified OAuthVerifier::verify(const Request& request, const TokenSecretLookup& tokenSecret,
                                              long long now) {
    Verified result;
    std::string field = request.headers.value("Authorization");
    if (field.empty()) {
        return result;
    }
    auto protocol = authorizationParameters(field);
    if (!protocol) {
        result.verdict = Verdict::Malformed;
        return result;
    }
    result.protocol = *protocol;
    auto get = [&](const char* name) {
        auto found = protocol->find(name);
        return found == protocol->end() ? std::string() : found->second;
    };
    result.consumerKey = get("oauth_consumer_key");
    result.token = get("oauth_token");
    std::string nonce = get("oauth_nonce");
    std::string timestamp = get("oauth_timestamp");
    std::string given = get("oauth_signature");
    long long seconds = 0;
    // The timestamp must be plain decimal digits that fit a long long; a sign, a fraction or an
    // overflowing value makes the request malformed.
    auto [end, error] = std::from_chars(timestamp.data(), timestamp.data() + timestamp.size(), seconds);
    if (result.consumerKey.empty() || nonce.empty() || timestamp.empty() || given.empty() ||
        !std::all_of(timestamp.begin(), timestamp.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        error != std::errc() || end != timestamp.data() + timestamp.size()) {
        result.verdict = Verdict::Malformed;
        return result;
    }
    if (get("oauth_signature_method") != "HMAC-SHA1" ||
        (protocol->count("oauth_version") && get("oauth_version") != "1.0")) {
        result.verdict = Verdict::UnsupportedMethod;
        return result;
    }
    std::string consumerSecret;
    {
        std::lock_guard lock(_mutex);
        auto consumer = _consumers.find(result.consumerKey);
        if (consumer == _consumers.end()) {
            result.verdict = Verdict::UnknownConsumer;
            return result;
        }
        consumerSecret = consumer->second;
    }
    // With no token named, the token secret stays empty and the lookup is never called.
    std::string secretOfToken;
    if (!result.token.empty()) {
        auto secret = tokenSecret(result.consumerKey, result.token);
        if (!secret) {
            result.verdict = Verdict::UnknownToken;
            return result;
        }
        secretOfToken = *secret;
    }
    // Checking the signature before the clock and the nonce means only requests signed with the
    // consumer's secret ever add entries to the nonce table.
    if (!constantTimeEquals(signature(baseString(request, *protocol), consumerSecret, secretOfToken), given)) {
        result.verdict = Verdict::WrongSignature;
        return result;
    }
    // With now at 1000 and the window at 300, timestamps from 700 to 1300 inclusive pass.
    if (seconds < now - timestampWindow || seconds > now + timestampWindow) {
        result.verdict = Verdict::StaleTimestamp;
        return result;
    }
    // Pruning and inserting under one lock keeps two concurrent requests with the same nonce from
    // both being accepted.
    std::lock_guard lock(_mutex);
    forgetNoncesBefore(now - timestampWindow);
    // insert reports false when this consumer already used this nonce with this timestamp; the
    // newline separates key and nonce in the stored string.
    if (!_seenNonces[seconds].insert(result.consumerKey + "\n" + nonce).second) {
        result.verdict = Verdict::ReusedNonce;
        return result;
    }
    result.parameters = signedParameters(request);
    result.verdict = Verdict::Accepted;
    return result;
}

// Called with the mutex held. With now at 1000 it drops the sets for timestamps up to 699, which
// the window check already refuses.
void OAuthVerifier::forgetNoncesBefore(long long timestamp) {
    _seenNonces.erase(_seenNonces.begin(), _seenNonces.lower_bound(timestamp));
}

// Counts entries across all timestamps, including those not yet pruned because no later verify has
// run.
std::size_t OAuthVerifier::rememberedNonceCount() const {
    std::lock_guard lock(_mutex);
    std::size_t count = 0;
    for (const auto& [timestamp, nonces] : _seenNonces) {
        count += nonces.size();
    }
    return count;
}

const char* OAuthVerifier::describe(Verdict verdict) {
    switch (verdict) {
        case Verdict::Accepted:
            return "accepted";
        case Verdict::Missing:
            return "no OAuth authorization";
        case Verdict::Malformed:
            return "malformed OAuth authorization";
        case Verdict::UnsupportedMethod:
            return "unsupported signature method";
        case Verdict::UnknownConsumer:
            return "unknown consumer key";
        case Verdict::UnknownToken:
            return "invalid or expired token";
        case Verdict::WrongSignature:
            return "invalid signature";
        case Verdict::StaleTimestamp:
            return "timestamp out of bounds";
        case Verdict::ReusedNonce:
            return "nonce already used";
    }
    // Reached only for a value outside the listed enumerators.
    return "refused";
}

}  // namespace newsroom
