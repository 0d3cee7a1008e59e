/*
 * Carries out the OAuth sign-in and the status updates, each request sent as a SocialHTTPLoad
 * whose answer comes back through a weak reference, so an engine that is gone hears nothing. Only
 * one request-token ask runs at a time: _requestTokenLoad marks it under way,
 * _requestTokenHandlers wait on it, and _requestTokenRefused remembers a failed ask until the next
 * one begins. The access token comes either from requestAccessToken or from the delegate's cached
 * data, which isAuthorized reads. Updates wait in _updates under a random identifier until their
 * answer arrives.
 */
#include "social/TwitterEngine.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLResponse.h"
#include "social/FormEncoding.h"
#include "social/JSONNesting.h"
#include "social/OAuthRequest.h"
#include "social/SocialHTTPLoad.h"
#include "social/SocialHosts.h"
#include "platform/foundation/WeakBind.h"

TwitterEngine::TwitterEngine(std::weak_ptr<TwitterEngineDelegate> delegate) : _delegate(std::move(delegate)) {}

// Cancelling drops each load's completion, so no answer reaches an engine that is being destroyed.
TwitterEngine::~TwitterEngine() {
    if (_requestTokenLoad) {
        _requestTokenLoad->cancel();
    }
    if (_accessTokenLoad) {
        _accessTokenLoad->cancel();
    }
    for (auto& [identifier, load] : _updates) {
        load->cancel();
    }
}

std::string TwitterEngine::apiURL(const std::string& path) const {
    return "http://" + SocialHosts::twitterAPI() + path;
}

// Not a pure query: when no valid token is held, it may fill _accessToken and _username from the
// delegate's cache. The cached text is parsed the same way as an access-token response body.
bool TwitterEngine::isAuthorized() {
    if (_accessToken && _accessToken->isValid()) {
        return true;
    }
    auto delegate = _delegate.lock();
    if (!delegate) {
        return false;
    }
    std::optional<std::string> data = delegate->cachedTwitterOAuthDataForUsername(_username);
    if (!data) {
        return false;
    }
    auto token = OAuthToken::fromHTTPResponseBody(*data);
    if (!token) {
        return false;
    }
    _accessToken = token;
    std::string screenName = FormEncoding::value(FormEncoding::decode(*data), "screen_name");
    // A username set beforehand is kept; only an empty one takes the cached screen name.
    if (_username.empty()) {
        _username = screenName;
    }
    return true;
}

void TwitterEngine::clearAccessToken() { _accessToken.reset(); }

void TwitterEngine::requestRequestToken() {
    // whenRequestTokenIsSettled relies on this guard leaving _requestTokenLoad empty when nothing
    // is asked.
    if (_requestTokenLoad || _requestToken || isAuthorized()) {
        return;
    }
    // A new ask forgets the earlier refusal, so waiting handlers hear only this answer.
    _requestTokenRefused = false;
    OAuthRequest request("POST", apiURL("/oauth/request_token"), _consumer);
    request.addProtocolParameter("oauth_callback", callbackURL);
    _requestTokenLoad = SocialHTTPLoad::start(
        request.signedRequest(), platform::bindWeak(weak_from_this(), &TwitterEngine::requestTokenArrived));
}

// Called through a weak binding, which holds the engine until the call returns.
void TwitterEngine::requestTokenArrived(int status, const std::string& body,
                                        const std::optional<platform::Error>& error) {
    // Cleared first, so isRequestingRequestToken is false while the handlers run and a handler may
    // ask again.
    _requestTokenLoad.reset();
    if (!error && status == 200) {
        _requestToken = OAuthToken::fromHTTPResponseBody(body);
    }
    // A transport error, a status other than 200 and a 200 body without a token all count as
    // refused.
    if (!_requestToken) {
        _requestTokenRefused = true;
        platform::Log::line("Twitter: no request token (" +
                            (error ? error->localizedDescription() : "status " + std::to_string(status)) + ")");
    }
    // Moved out before the handlers run, so a handler that registers again waits for the next
    // answer instead of being called in this loop.
    auto handlers = std::move(_requestTokenHandlers);
    _requestTokenHandlers.clear();
    for (auto& handler : handlers) {
        handler(_requestToken.has_value());
    }
}

void TwitterEngine::whenRequestTokenIsSettled(std::function<void(bool obtained)> handler) {
    if (_requestTokenLoad) {
        _requestTokenHandlers.push_back(std::move(handler));
        return;
    }
    if (!_requestToken && !_requestTokenRefused) {
        // Nobody asked yet: ask now, and answer when it comes.
        _requestTokenHandlers.push_back(std::move(handler));
        requestRequestToken();
        // requestRequestToken declined to ask, here only because the client is authorised. No
        // answer would ever come, so every waiting handler hears false at once.
        if (!_requestTokenLoad) {
            auto handlers = std::move(_requestTokenHandlers);
            _requestTokenHandlers.clear();
            for (auto& waiting : handlers) {
                waiting(_requestToken.has_value());
            }
        }
        return;
    }
    // After a refusal the handler hears false at once; no new ask starts here, but calling
    // requestRequestToken would start one.
    handler(_requestToken.has_value());
}

// Without a request token the oauth_token parameter is empty.
std::string TwitterEngine::authorizeURL() const {
    return "http://" + SocialHosts::twitter() +
           "/oauth/authorize?oauth_token=" + FormEncoding::percentEncode(_requestToken ? _requestToken->key : "");
}

std::string TwitterEngine::denyURL() const {
    return "http://" + SocialHosts::twitter() +
           "/oauth/deny?oauth_token=" + FormEncoding::percentEncode(_requestToken ? _requestToken->key : "");
}

void TwitterEngine::requestAccessToken(const std::string& verifier, std::function<void(bool authorized)> completion) {
    // A missing request token or an exchange already under way fails on the next run-loop turn,
    // never inside this call.
    if (!_requestToken || _accessTokenLoad) {
        platform::RunLoop::main().post([completion] { completion(false); });
        return;
    }
    OAuthRequest request("POST", apiURL("/oauth/access_token"), _consumer, _requestToken);
    request.addProtocolParameter("oauth_verifier", verifier);
    std::weak_ptr<TwitterEngine> weak = weak_from_this();
    _accessTokenLoad = SocialHTTPLoad::start(
        request.signedRequest(),
        [weak, completion](int status, const std::string& body, const std::optional<platform::Error>& error) {
            auto engine = weak.lock();
            if (!engine) {
                return;
            }
            engine->_accessTokenLoad.reset();
            engine->_requestToken.reset();  // used up either way
            // A token is read only from a 200 answer without a transport error.
            auto token = !error && status == 200 ? OAuthToken::fromHTTPResponseBody(body) : std::nullopt;
            if (!token) {
                platform::Log::line("Twitter: the sign-in was not accepted (" +
                                    (error ? error->localizedDescription() : "status " + std::to_string(status)) + ")");
                completion(false);
                return;
            }
            engine->_accessToken = token;
            std::string screenName = FormEncoding::value(FormEncoding::decode(body), "screen_name");
            // Unlike isAuthorized, this replaces any username already set with the screen name the
            // service answered.
            engine->_username = screenName;
            if (auto delegate = engine->_delegate.lock()) {
                // The whole response body is kept, the same text isAuthorized later parses back
                // into a token.
                delegate->storeCachedTwitterOAuthData(body, screenName);
            }
            completion(true);
        });
}

std::string TwitterEngine::sendUpdate(const std::string& status) {
    // The identifier is answered before any outcome, so the caller can match the delegate's later
    // call to it.
    std::string identifier = platform::Crypto::hexString(platform::Crypto::randomBytes(16));
    std::weak_ptr<TwitterEngine> weak = weak_from_this();
    if (!isAuthorized()) {
        // Not signed in: the failure is posted with status 401, so the caller gets the identifier
        // before the delegate hears requestFailed. updateFinished's erase then finds nothing,
        // since no load was stored.
        platform::RunLoop::main().post(
            platform::bindWeak(weak, &TwitterEngine::updateFinished, identifier, 401, std::string(),
                               std::optional(platform::Error(errorDomain, 401, "Not signed in to Twitter."))));
        return identifier;
    }
    OAuthRequest request("POST", apiURL("/1/statuses/update.json"), _consumer, _accessToken);
    request.addParameter("status", status);
    _updates[identifier] = SocialHTTPLoad::start(request.signedRequest(),
                                                 platform::bindWeak(weak, &TwitterEngine::updateFinished, identifier));
    return identifier;
}

platform::Error TwitterEngine::errorFor(int status, const std::string& body) {
    std::string message;
    // A body for which isDeeperThan answers true is not parsed. parse with exceptions off gives a
    // discarded value for text that is not JSON. Neither is an object, so both fall back to the
    // status message.
    nlohmann::json answer = JSONNesting::isDeeperThan(body) ? nlohmann::json()
                                                            : nlohmann::json::parse(body, nullptr, false);
    // Only the first entry's message string is used: {"errors":[{"message":"Status is a
    // duplicate."}]} gives that text, and anything else gives the status message.
    if (answer.is_object() && answer.contains("errors") && answer["errors"].is_array() && !answer["errors"].empty() &&
        answer["errors"][0].is_object() && answer["errors"][0].contains("message") &&
        answer["errors"][0]["message"].is_string()) {
        message = answer["errors"][0]["message"].get<std::string>();
    }
    if (message.empty()) {
        message = "Twitter answered with status " + std::to_string(status) + ".";
    }
    return platform::Error(errorDomain, status, message);
}

// Called through a weak binding, which holds the engine until the call returns.
void TwitterEngine::updateFinished(const std::string& identifier, int status, const std::string& body,
                                   const std::optional<platform::Error>& error) {
    // Erased before the delegate check, so the finished load leaves _updates even when the outcome
    // is dropped for want of a delegate.
    _updates.erase(identifier);
    auto delegate = _delegate.lock();
    if (!delegate) {
        return;
    }
    // A transport error wins. Otherwise any status outside the success range becomes an error
    // built from the body.
    if (error) {
        delegate->requestFailed(identifier, *error);
    } else if (!platform::URLResponse::isSuccessStatusCode(status)) {
        delegate->requestFailed(identifier, errorFor(status, body));
    } else {
        delegate->requestSucceeded(identifier);
    }
}
