#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/URLRequest.h"

namespace platform {

// The phone's own Twitter account, set up once in the system's settings: the
// platform posts for it with an access token issued to the system's own
// Twitter application, signed with OAuth 1.0a (HMAC-SHA1) as every request to
// Twitter is. The tweet sheet sends through it.
//
//   TwitterAccount::deviceAccount()->postStatus("Ferja innstilt http://vela.link.test/a/1", [](bool posted, const std::string& why) { … });
//
// A plain value; the device's one is kept by the platform (main thread).
class TwitterAccount {
public:
    std::string username;
    std::string consumerKey;  // the system's Twitter application
    std::string consumerSecret;
    std::string token;  // the account's access token for that application
    std::string tokenSecret;
    std::string statusUpdateURL;

    // The account the phone is set up with, or none.
    static std::optional<TwitterAccount> deviceAccount();
    static void setDeviceAccount(std::optional<TwitterAccount> account);
    // The reader's account "morvikleser" on the deployment's Twitter.
    static TwitterAccount standardAccount();

    // POST status=… to statusUpdateURL with the "Authorization: OAuth …" field.
    URLRequest signedStatusUpdate(const std::string& status) const;
    std::string authorizationHeader(const std::string& method, const std::string& URL, const std::string& status,
                                    const std::string& nonce, const std::string& timestamp) const;

    // Posts on the loading thread; `completion` hears on the main thread
    // whether Twitter took the status, and why not.
    using Completion = std::function<void(bool posted, const std::string& why)>;
    void postStatus(const std::string& status, Completion completion) const;

    static std::string percentEncode(const std::string& text);
};

}  // namespace platform
