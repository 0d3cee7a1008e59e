#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace newsroom {

// Checks WSSE "UsernameToken" headers the way the push subscription service
// does:
//
//   UsernameToken Username="aaaa", PasswordDigest="…", Nonce="…", Created="2013-05-01T14:00:00Z"
//
// The digest must be Base64 of SHA-1 of nonce + created + the user's password.
// Devices write their local time followed by a "Z", so Created is read as a
// wall-clock time and accepted within a day either side of the server's
// clock. A nonce is accepted once per user within that window. Thread-safe.
class WSSEAuthenticator {
public:
    enum class Verdict { Accepted, Missing, Malformed, UnknownUser, WrongDigest, OutOfWindow, ReusedNonce };

    struct Token {
        std::string username;
        std::string passwordDigest;
        std::string nonce;
        std::string created;
    };

    static constexpr double window = 24 * 60 * 60;

    explicit WSSEAuthenticator(std::map<std::string, std::string> passwords);

    Verdict check(const std::string& header, platform::Date now);
    static const char* describe(Verdict verdict);

    // Nothing unless every one of the four fields is there, each once.
    static std::optional<Token> parseHeader(std::string_view header);
    // "yyyy-MM-ddTHH:mm:ssZ" read as if it were UTC; nothing for anything else.
    static std::optional<platform::Date> createdDate(std::string_view created);
    static std::string digest(const std::string& password, const std::string& created, const std::string& nonce);

private:
    void forgetNoncesBefore(platform::Date moment);

    const std::map<std::string, std::string> _passwords;
    std::mutex _mutex;
    // user → nonce → until when a header with it could still be accepted
    std::map<std::string, std::map<std::string, platform::Date>> _seenNonces;
};

}  // namespace newsroom
