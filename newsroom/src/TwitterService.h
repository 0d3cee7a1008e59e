#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "newsroom/src/OAuthVerifier.h"
#include "newsroom/src/TokenStore.h"
#include "newsroom/src/Request.h"
#include "newsroom/src/Response.h"

namespace newsroom {

class Newsroom;

// The stand-in for Twitter: OAuth 1.0a sign-in and the status update.
//
//   POST http://api.twitter.test/oauth/request_token     (oauth_callback)     → oauth_token=…&oauth_token_secret=…&oauth_callback_confirmed=true
//   GET  http://twitter.test/oauth/authorize?oauth_token=…                     the sign-in page
//   POST http://twitter.test/oauth/authorize   (oauth_token, username, password) → 302 <callback>?oauth_token=…&oauth_verifier=…
//   GET  http://twitter.test/oauth/deny?oauth_token=…                          → 302 <callback>?denied=…
//   POST http://api.twitter.test/oauth/access_token      (oauth_verifier)     → oauth_token=…&oauth_token_secret=…&user_id=…&screen_name=…
//   POST http://api.twitter.test/1/statuses/update.json  (status)             → {"id": …, "text": …, "user": {…}}
//
// Every API request must be signed (HMAC-SHA1) by a registered consumer, and
// with the token the step needs, at most five minutes from the service's
// clock; anything else is refused with 401 and {"errors": [{"code": 32,
// "message": "Could not authenticate you."}]} (code 135 "Timestamp out of
// bounds." for the time). The status is read only from parameters the
// signature covers. A status longer than 140 characters, empty, or the same as
// the user's previous one is refused with 403.
//
// Consumers ("key secret name") are read from "api.twitter.test/.consumers",
// access tokens issued beforehand ("token secret consumer-key screen-name",
// the phone's own account) from "api.twitter.test/.tokens", and accounts
// ("name password") from "twitter.test/.accounts" in the content folder;
// tests may add more. The posted statuses are kept, written to the
// log, and shown at /_newsroom/twitter (JSON; POST /_newsroom/twitter/clear).
// With a data folder, the access tokens it gives out are kept there
// ("twitter-tokens.plist") and honoured again after a restart.
//
// Thread-safe.
class TwitterService {
public:
    static constexpr const char* apiHost = "api.twitter.test";
    static constexpr const char* webHost = "twitter.test";
    static constexpr const char* statusUpdatePath = "/1/statuses/update.json";
    static constexpr std::size_t maximumStatusLength = 140;

    struct Status {
        std::string id;
        std::string screenName;
        std::string text;
        std::string consumerKey;
    };

    static std::shared_ptr<TwitterService> installIn(Newsroom& newsroom, const std::string& dataDirectory = {});

    explicit TwitterService(std::string contentDirectory, const std::string& dataDirectory = {});

    void addConsumer(const std::string& key, const std::string& secret);
    void addAccount(const std::string& screenName, const std::string& password);
    // An access token issued outside the sign-in, as to a phone's own account.
    void addAccessToken(const std::string& token, const std::string& secret, const std::string& consumerKey,
                        const std::string& screenName);

    std::vector<Status> statuses() const;
    // Requests refused for their signature or token, with the reason.
    std::vector<std::string> refusals() const;
    // Nonces kept against replays (those still inside the timestamp window).
    std::size_t rememberedNonceCount() const { return _verifier.rememberedNonceCount(); }
    void clear();
    std::string reportJSON() const;

    Response requestToken(const Request& request);
    Response authorizePage(const Request& request);
    Response authorize(const Request& request);
    Response deny(const Request& request);
    Response accessToken(const Request& request);
    Response updateStatus(const Request& request);

private:
    struct RequestToken {
        std::string secret;
        std::string consumerKey;
        std::string callback;
        std::string verifier;  // set once a user allowed it
        std::string screenName;
    };
    struct AccessToken {
        std::string secret;
        std::string consumerKey;
        std::string screenName;
    };

    OAuthVerifier::Verified verify(const Request& request);
    Response refuse(const OAuthVerifier::Verified& verified);
    Response signInPage(const std::string& token, const std::string& message, int status = 200) const;
    static std::string newSecret();
    void keepIssuedTokensLocked() const;

    std::string _contentDirectory;
    OAuthVerifier _verifier;
    mutable std::mutex _mutex;
    std::map<std::string, std::string> _passwords;
    std::map<std::string, std::string> _consumerNames;
    std::map<std::string, RequestToken> _requestTokens;
    std::map<std::string, AccessToken> _accessTokens;
    std::map<std::string, AccessToken> _issuedTokens;  // by the sign-in, kept in the data folder
    TokenStore _tokenStore;
    std::vector<Status> _statuses;
    std::vector<std::string> _refusals;
    long long _nextStatusId = 240000000000000001;
};

}  // namespace newsroom
