#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "newsroom/src/Request.h"
#include "newsroom/src/Response.h"
#include "newsroom/src/TokenStore.h"

namespace newsroom {

class Newsroom;

// The stand-in for Facebook: the mobile sign-in dialog, the "feed" dialog and
// the graph service behind them.
//
//   GET  http://m.facebook.test/dialog/oauth?client_id=APP&redirect_uri=fbAPP://authorize   sign-in page
//   POST http://m.facebook.test/dialog/oauth  (client_id, redirect_uri, email, pass)
//        → 302 fbAPP://authorize#access_token=…&expires_in=5184000
//   GET  http://m.facebook.test/dialog/oauth/cancel?… → 302 fbAPP://authorize?error_reason=user_denied&error=access_denied
//   GET  http://m.facebook.test/dialog/feed?app_id=…&access_token=…&redirect_uri=fbconnect://success&link=…&picture=…&name=…&description=…
//        the post's preview with a message field; its form posts to the graph
//   POST http://graph.facebook.test/me/feed  (access_token, message, link, picture, name, description[, redirect_uri])
//        → {"id": "…"}, or 302 <redirect_uri>?post_id=…
//   GET  http://graph.facebook.test/me?access_token=…  → {"id": …, "name": …}
//
// Only registered applications may open the dialogs, and the sign-in goes
// back only to the application's own address ("fb" + its id + "://authorize").
// A token that is unknown, revoked or of another application is answered
// with error 190 ("OAuthException"); in the dialogs as a redirect with
// "error_code=190&error_msg=…".
//
// Applications ("id secret name") are read from "m.facebook.test/.apps",
// accounts ("e-mail password full name") from "m.facebook.test/.accounts".
// The posts are kept, written to the log and shown at /_newsroom/facebook
// (JSON; /_newsroom/facebook/clear; /_newsroom/facebook/revoke ends every
// session). With a data folder the sessions are kept there
// ("facebook-sessions.plist") and go on after a restart. Thread-safe.
class FacebookService {
public:
    static constexpr const char* mobileHost = "m.facebook.test";
    static constexpr const char* graphHost = "graph.facebook.test";
    static constexpr long tokenLifetime = 5184000;  // sixty days
    static constexpr int invalidTokenCode = 190;

    struct Post {
        std::string id;
        std::string appId;
        std::string userName;
        std::string message;
        std::string link;
        std::string picture;
        std::string name;
        std::string description;
    };

    static std::shared_ptr<FacebookService> installIn(Newsroom& newsroom, const std::string& dataDirectory = {});

    explicit FacebookService(std::string contentDirectory, const std::string& dataDirectory = {});

    void addApplication(const std::string& appId, const std::string& name);
    void addAccount(const std::string& email, const std::string& password, const std::string& fullName);
    // Ends every session: all tokens issued so far stop working.
    void revokeTokens();

    std::vector<Post> posts() const;
    void clear();
    std::string reportJSON() const;

    Response loginPage(const Request& request);
    Response login(const Request& request);
    Response cancelLogin(const Request& request);
    Response feedDialog(const Request& request);
    Response postToFeed(const Request& request);
    Response me(const Request& request);

private:
    struct Account {
        std::string password;
        std::string fullName;
        std::string id;
    };
    struct Session {
        std::string appId;
        std::string email;
    };

    bool isAuthorizeAddress(const std::string& appId, const std::string& redirect) const;
    const Session* session(const std::string& token) const;  // under the lock
    void keepSessionsLocked() const;
    Response page(const std::string& path, const std::map<std::string, std::string>& values, int status = 200) const;

    std::string _contentDirectory;
    mutable std::mutex _mutex;
    std::map<std::string, std::string> _applications;  // id → name
    std::map<std::string, Account> _accounts;          // e-mail → account
    std::map<std::string, Session> _sessions;          // token → session
    TokenStore _sessionStore;
    std::vector<Post> _posts;
    long long _nextPostId = 10150000000000001;
};

}  // namespace newsroom
