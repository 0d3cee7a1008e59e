#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Error.h"
#include "social/OAuthToken.h"
#include "social/TwitterEngineDelegate.h"

class SocialHTTPLoad;

// The Twitter client: OAuth 1.0a sign-in and the status update, every request
// signed with HMAC-SHA1 (OAuthRequest) against the deployment's Twitter hosts.
//
// Sign-in: requestRequestToken() asks for a request token (with the callback
// address callbackURL); the sign-in screen (OAuthTwitterController) shows
// authorizeURL() in a web view; the service sends the reader back to the
// callback with a verifier, which requestAccessToken() trades for the user's
// access token. The access token's data goes to the delegate to be kept
// (storeCachedTwitterOAuthData) and is asked for again by later clients
// (cachedTwitterOAuthDataForUsername), so a signed-in user signs in once.
//
// Main thread only. The delegate is not owned.
class TwitterEngine : public std::enable_shared_from_this<TwitterEngine> {
public:
    static constexpr const char* callbackURL = "velamorvik-twitter://authorized";
    static constexpr const char* errorDomain = "TwitterErrorDomain";

    explicit TwitterEngine(std::weak_ptr<TwitterEngineDelegate> delegate);
    ~TwitterEngine();

    void setConsumerKey(const std::string& key) { _consumer.key = key; }
    void setConsumerSecret(const std::string& secret) { _consumer.secret = secret; }
    const std::string& username() const { return _username; }
    void setUsername(const std::string& username) { _username = username; }

    // Whether an access token is at hand, from this client's sign-in or from
    // the data the delegate kept.
    bool isAuthorized();
    const std::optional<OAuthToken>& accessToken() const { return _accessToken; }
    void clearAccessToken();

    // Sign-in. Nothing is asked while the client is authorised or a request
    // token is already on its way or at hand.
    void requestRequestToken();
    const std::optional<OAuthToken>& requestToken() const { return _requestToken; }
    bool isRequestingRequestToken() const { return static_cast<bool>(_requestTokenLoad); }
    // `handler` hears whether a request token came: at once when the question
    // is settled, else when the answer arrives.
    void whenRequestTokenIsSettled(std::function<void(bool obtained)> handler);
    std::string authorizeURL() const;
    std::string denyURL() const;
    // Trades the verifier for the access token; `completion` hears whether it came.
    void requestAccessToken(const std::string& verifier, std::function<void(bool authorized)> completion);

    // Posts a status; answers the identifier by which the delegate hears
    // requestSucceeded or requestFailed. Without an access token it fails (on
    // the next turn of the run loop).
    std::string sendUpdate(const std::string& status);
    std::size_t pendingRequestCount() const { return _updates.size(); }

private:
    std::string apiURL(const std::string& path) const;
    void requestTokenArrived(int status, const std::string& body, const std::optional<platform::Error>& error);
    void updateFinished(const std::string& identifier, int status, const std::string& body,
                        const std::optional<platform::Error>& error);
    static platform::Error errorFor(int status, const std::string& body);

    std::weak_ptr<TwitterEngineDelegate> _delegate;
    OAuthConsumer _consumer;
    std::string _username;
    std::optional<OAuthToken> _accessToken;
    std::optional<OAuthToken> _requestToken;
    bool _requestTokenRefused = false;
    std::shared_ptr<SocialHTTPLoad> _requestTokenLoad;
    std::vector<std::function<void(bool)>> _requestTokenHandlers;
    std::shared_ptr<SocialHTTPLoad> _accessTokenLoad;
    std::map<std::string, std::shared_ptr<SocialHTTPLoad>> _updates;
};
