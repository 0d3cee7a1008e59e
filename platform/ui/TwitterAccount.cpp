/*
 * Keeps the device's Twitter account as a process-wide optional and posts status updates for any
 * account value. postStatus builds its request with signedStatusUpdate. That request carries a
 * form-encoded status body and an OAuth 1.0a HMAC-SHA1 Authorization header from
 * authorizationHeader, with both using percentEncode. A self-owning StatusUpdateLoad then collects
 * the HTTP answer and hands the outcome to the completion at most once.
 */
#include "platform/ui/TwitterAccount.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/URLConnection.h"

namespace platform {

namespace {

// A function-local static, so the account starts as the standard one on first use whatever order
// statics are initialised in.
std::optional<TwitterAccount>& configured() {
    static std::optional<TwitterAccount> account = TwitterAccount::standardAccount();
    return account;
}

// Standard padded base64: each 3-byte group becomes 4 characters, and a final group of 1 or 2
// bytes ends in "==" or "=". A 20-byte HMAC-SHA1 digest makes six full groups and one 2-byte
// group, giving 28 characters ending in one "=".
std::string base64(const Data& bytes) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned value = static_cast<unsigned>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) value |= static_cast<unsigned>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) value |= static_cast<unsigned>(bytes[i + 2]);
        out += alphabet[(value >> 18) & 63];
        out += alphabet[(value >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(value >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[value & 63] : '=';
    }
    return out;
}

// The address without query or fragment, as the signature base string wants it.
std::string baseURI(const std::string& URL) { return URL.substr(0, std::min(URL.find('?'), URL.find('#'))); }

// Hears one status update and hands the outcome over once.
class StatusUpdateLoad : public URLConnectionDelegate {
public:
    explicit StatusUpdateLoad(TwitterAccount::Completion completion) : _completion(std::move(completion)) {}

    // Only the last response's status code is kept, while the body accumulates across every data
    // callback.
    void didReceiveResponse(const std::shared_ptr<URLConnection>&, const URLResponse& response) override {
        _status = response.statusCode();
    }
    void didReceiveData(const std::shared_ptr<URLConnection>&, const Data& data) override {
        _body.append(data.begin(), data.end());
    }
    // Any status other than 200 counts as not posted, and Twitter's body is appended to the
    // reason.
    void didFinishLoading(const std::shared_ptr<URLConnection>&) override {
        if (_status == 200) {
            finish(true, "");
        } else {
            finish(false, "Twitter answered " + std::to_string(_status) + ": " + _body);
        }
    }
    void didFailWithError(const std::shared_ptr<URLConnection>&, const URLError& error) override {
        finish(false, error.localizedDescription());
    }

    // postStatus sets this to the object itself, forming a cycle that finish breaks.
    std::shared_ptr<StatusUpdateLoad> self;  // alive until the answer came

private:
    // self is moved into a local first, so the object lives through the completion and is released
    // when finish returns. Moving _completion out leaves it empty, so a later callback hands
    // nothing over.
    void finish(bool posted, const std::string& why) {
        auto keep = std::move(self);
        if (_completion) {
            auto completion = std::move(_completion);
            completion(posted, why);
        }
    }

    TwitterAccount::Completion _completion;
    int _status = 0;
    std::string _body;
};

}  // namespace

// Returns a copy, so changes to the returned value never reach the stored account.
std::optional<TwitterAccount> TwitterAccount::deviceAccount() { return configured(); }

void TwitterAccount::setDeviceAccount(std::optional<TwitterAccount> account) { configured() = std::move(account); }

TwitterAccount TwitterAccount::standardAccount() {
    return TwitterAccount{"morvikleser",
                          "iphoneos-twitter-key",
                          "iphoneos-twitter-secret",
                          "morvikleser-iphoneos-token",
                          "morvikleser-iphoneos-token-secret",
                          "http://api.twitter.test/1/statuses/update.json"};
}

// Letters, digits and - . _ ~ pass through unchanged. Every other byte, including each byte of a
// UTF-8 sequence, becomes %XX in uppercase hex, so a space becomes %20.
std::string TwitterAccount::percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The six protocol parameters and the status are each percent-encoded, sorted, and joined as
// name=value with "&". The method, the encoded base URI and the encoded parameter string are then
// joined with "&" to form the signed text. The key is the encoded consumer secret and token secret
// joined by "&". The header lists the protocol parameters in their fixed order, followed by
// oauth_signature, with each value encoded again inside quotes.
std::string TwitterAccount::authorizationHeader(const std::string& method, const std::string& URL,
                                                const std::string& status, const std::string& nonce,
                                                const std::string& timestamp) const {
    std::vector<std::pair<std::string, std::string>> protocol{
        {"oauth_consumer_key", consumerKey}, {"oauth_nonce", nonce}, {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", timestamp},      {"oauth_token", token}, {"oauth_version", "1.0"}};
    std::vector<std::pair<std::string, std::string>> all;
    for (const auto& [name, value] : protocol) {
        all.emplace_back(percentEncode(name), percentEncode(value));
    }
    // The status is the only request parameter that is signed; its name needs no encoding.
    all.emplace_back("status", percentEncode(status));
    // Pairs sort by encoded name and then by value, so every "oauth_" name comes before "status".
    std::sort(all.begin(), all.end());
    std::string normalized;
    for (const auto& [name, value] : all) {
        normalized += (normalized.empty() ? "" : "&") + name + "=" + value;
    }
    std::string base = method + "&" + percentEncode(baseURI(URL)) + "&" + percentEncode(normalized);
    std::string key = percentEncode(consumerSecret) + "&" + percentEncode(tokenSecret);
    // The signature is appended only after the signed text is built, so it is not part of what it
    // signs.
    protocol.emplace_back("oauth_signature", base64(Crypto::hmacSHA1(key, base)));
    std::string header = "OAuth ";
    for (std::size_t i = 0; i < protocol.size(); ++i) {
        header += (i ? ", " : "") + protocol[i].first + "=\"" + percentEncode(protocol[i].second) + "\"";
    }
    return header;
}

URLRequest TwitterAccount::signedStatusUpdate(const std::string& status) const {
    // A fresh 16-byte random nonce in hex and the whole seconds since 1970 make each request's
    // signature different.
    std::string nonce = Crypto::hexString(Crypto::randomBytes(16));
    std::string timestamp = std::to_string(static_cast<long long>(std::floor(Clock::now().timeIntervalSince1970())));
    URLRequest request(statusUpdateURL);
    request.setHTTPMethod("POST");
    request.setValue("application/x-www-form-urlencoded", "Content-Type");
    request.setValue(authorizationHeader("POST", statusUpdateURL, status, nonce, timestamp), "Authorization");
    // The body encodes the status exactly as it was signed.
    std::string body = "status=" + percentEncode(status);
    request.setHTTPBody(Data(body.begin(), body.end()));
    return request;
}

// The load owns itself until an answer comes, so the caller need keep nothing; the connection gets
// it as its delegate.
void TwitterAccount::postStatus(const std::string& status, Completion completion) const {
    auto load = std::make_shared<StatusUpdateLoad>(std::move(completion));
    load->self = load;
    URLConnection::connectionWithRequest(signedStatusUpdate(status), load);
}

}  // namespace platform
