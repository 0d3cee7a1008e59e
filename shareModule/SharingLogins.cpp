/*
 * Keeps the social logins of sharing across launches and clears them again. The Facebook token and
 * expiry are written and removed together, then synchronized at once. Twitter data is kept under
 * the user's name plus a suffix, so it can only be found through the stored user name.
 */
#include "shareModule/SharingLogins.h"

#include "screens/SettingsModel.h"
#include "platform/foundation/UserDefaults.h"
#include "social/Facebook.h"

using namespace platform;

void SharingLogins::restoreFacebookLogin(Facebook& client) {
    auto defaults = UserDefaults::standardUserDefaults();
    Value token = defaults->objectForKey(facebookAccessTokenKey);
    Value expiry = defaults->objectForKey(facebookExpirationDateKey);
    // Both values must be there and of the right kind; anything else leaves the client untouched.
    if (token.isString() && expiry.isDate()) {
        client.setAccessToken(token.stringRef());
        client.setExpirationDate(expiry.date());
    }
}

void SharingLogins::storeFacebookLogin(const std::string& accessToken, Date expiresAt) {
    auto defaults = UserDefaults::standardUserDefaults();
    defaults->setString(accessToken, facebookAccessTokenKey);
    defaults->setDate(expiresAt, facebookExpirationDateKey);
    defaults->synchronize();
}

void SharingLogins::forgetFacebookLogin() {
    auto defaults = UserDefaults::standardUserDefaults();
    defaults->removeObjectForKey(facebookAccessTokenKey);
    defaults->removeObjectForKey(facebookExpirationDateKey);
    defaults->synchronize();
}

std::string SharingLogins::twitterUserName() {
    return SettingsModel::getSettingsValueForKey(twitterUserNameKey).string();
}

void SharingLogins::storeTwitterAuthorization(const std::string& data, const std::string& username) {
    SettingsModel::setSettingsValueForKey(twitterUserNameKey, username);
    // For the user "anna" the data key is "anna_twitterAuthData".
    SettingsModel::setSettingsValueForKey(username + twitterAuthDataSuffix, data);
}

std::optional<std::string> SharingLogins::twitterAuthorization(const std::string& username) {
    // An empty name would look up the bare suffix key, so it yields none.
    if (username.empty()) {
        return std::nullopt;
    }
    Value data = SettingsModel::getSettingsValueForKey(username + twitterAuthDataSuffix);
    // A value that is not a string, or is empty, counts as no authorisation.
    if (!data.isString() || data.stringRef().empty()) {
        return std::nullopt;
    }
    return data.stringRef();
}

void SharingLogins::forgetTwitterUser(const std::string& username) {
    SettingsModel::resetSettingsValueForKey(twitterUserNameKey);
    // With an empty name, only the user-name setting is reset.
    if (!username.empty()) {
        SettingsModel::resetSettingsValueForKey(username + twitterAuthDataSuffix);
    }
}
