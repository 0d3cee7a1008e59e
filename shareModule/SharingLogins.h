#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Date.h"

class Facebook;

// Where the social logins of sharing are kept across launches: the Facebook
// login in the user defaults ("FBAccessTokenKey", "FBExpirationDateKey"), the
// Twitter user name and that user's authorisation data in the settings store
// ("twitterUserName", "<name>_twitterAuthData") until the reader logs out.
class SharingLogins {
public:
    static constexpr const char* twitterUserNameKey = "twitterUserName";
    static constexpr const char* twitterAuthDataSuffix = "_twitterAuthData";
    static constexpr const char* facebookAccessTokenKey = "FBAccessTokenKey";
    static constexpr const char* facebookExpirationDateKey = "FBExpirationDateKey";

    // Hands a kept Facebook login to the client.
    static void restoreFacebookLogin(Facebook& client);
    static void storeFacebookLogin(const std::string& accessToken, platform::Date expiresAt);
    static void forgetFacebookLogin();

    static std::string twitterUserName();
    static void storeTwitterAuthorization(const std::string& data, const std::string& username);
    // The data kept for `username`, or none.
    static std::optional<std::string> twitterAuthorization(const std::string& username);
    static void forgetTwitterUser(const std::string& username);
};
