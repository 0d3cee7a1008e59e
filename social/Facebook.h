#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "social/FBDialogDelegate.h"
#include "social/FBRequestDelegate.h"
#include "social/FBSessionDelegate.h"

class FBDialog;
class FBRequest;

// The Facebook client of one application id: its session (access token and
// expiry), the sign-in, dialogs ("feed", ...) and graph requests against the
// deployment's Facebook hosts.
//
// Sign-in: authorize() shows the sign-in dialog; the service ends it at the
// application's own address "fb<id>://authorize#access_token=…&expires_in=…",
// which reaches handleOpenURL (through the application delegate); the session
// delegate then hears fbDidLogin, or fbDidNotLogin.
//
// Main thread only. The session delegate is not owned.
class Facebook : public std::enable_shared_from_this<Facebook> {
public:
    static constexpr int invalidSessionErrorCode = 190;

    Facebook(std::string appId, std::weak_ptr<FBSessionDelegate> sessionDelegate);
    ~Facebook();

    const std::string& appId() const { return _appId; }
    // "fb" followed by the application id: the address scheme that brings the sign-in back.
    std::string urlSchemeSuffix() const { return "fb" + _appId; }
    std::shared_ptr<FBSessionDelegate> sessionDelegate() const { return _sessionDelegate.lock(); }
    void setSessionDelegate(std::weak_ptr<FBSessionDelegate> delegate) { _sessionDelegate = std::move(delegate); }

    const std::string& accessToken() const { return _accessToken; }
    void setAccessToken(const std::string& token) { _accessToken = token; }
    platform::Date expirationDate() const { return _expirationDate; }
    void setExpirationDate(platform::Date date) { _expirationDate = date; }
    // A token that has not expired (by the platform clock).
    bool isSessionValid() const;

    // The sign-in dialog (permissions as the "scope"), over the key window.
    void authorize(const std::vector<std::string>& permissions = {});
    std::string authorizeURL(const std::vector<std::string>& permissions = {}) const;
    // An address opened in the application: the sign-in's answer when it is
    // this application's; answers whether it was.
    bool handleOpenURL(const std::string& URL);
    void logout();

    // A dialog of the mobile site ("feed", ...), shown over the key window.
    // Parameters that are not text are sent as JSON.
    std::shared_ptr<FBDialog> dialog(const std::string& action, const platform::Value& parameters,
                                     std::weak_ptr<FBDialogDelegate> delegate);
    std::string dialogURL(const std::string& action, const platform::Value& parameters) const;

    // A graph request ("me", "me/feed") with the session's token.
    std::shared_ptr<FBRequest> requestWithGraphPath(const std::string& path, const platform::Value& parameters,
                                                    const std::string& HTTPMethod,
                                                    std::weak_ptr<FBRequestDelegate> delegate);

    // The service no longer accepts the token: the session ends
    // (fbSessionInvalidated).
    void invalidateSession();
    // The reader closed the sign-in dialog.
    void loginDialogCancelled();
    // A request finished (it leaves the client's list of requests under way).
    void requestFinished(FBRequest* request);

private:
    std::string _appId;
    std::weak_ptr<FBSessionDelegate> _sessionDelegate;
    std::string _accessToken;
    platform::Date _expirationDate;
    std::set<std::shared_ptr<FBRequest>> _requests;
};
