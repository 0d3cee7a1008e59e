/*
 * Serves a Twitter-like OAuth 1.0a flow and status posting on the newsroom's routes, where
 * installIn binds each route to a member of one shared service. A request token is made by
 * requestToken, then given a verifier and screen name by authorize or erased by deny, and finally
 * erased by accessToken and swapped for an access token that updateStatus needs. The token maps,
 * passwords, statuses and refusals are guarded by _mutex. The signature check goes to _verifier
 * with a lookup that reads the token maps under that same lock.
 */
#include "newsroom/src/TwitterService.h"

#include <nlohmann/json.hpp>

#include "newsroom/src/AccountList.h"
#include "newsroom/src/Newsroom.h"
#include "newsroom/src/PageTemplate.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Log.h"

namespace newsroom {

namespace {

// Pretty-prints with a two-space indent and a trailing newline; invalid UTF-8 in stored text is
// replaced instead of making dump throw.
std::string dump(const nlohmann::json& json) {
    return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

Response jsonResponse(const nlohmann::json& json, int status = 200) {
    return Response::withBody(dump(json), "application/json; charset=utf-8", status);
}

// Builds the Twitter-style error body: code 32 gives {"errors":[{"code":32,"message":...}]} with
// the given HTTP status.
Response twitterError(int status, int code, const std::string& message) {
    return jsonResponse({{"errors", nlohmann::json::array({{{"code", code}, {"message", message}}})}}, status);
}

Response formResponse(const std::string& body) { return Response::withBody(body, "application/x-www-form-urlencoded"); }

// An empty HTML 302 whose Location header carries the client's callback plus the added query.
Response redirect(const std::string& location) {
    Response response = Response::withBody("", "text/html; charset=utf-8", 302);
    response.headers.set("Location", location);
    return response;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is two bytes, C3 A9, and
// counts as 1, so the length limit applies to characters rather than bytes.
std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        count += (c & 0xC0) != 0x80;
    }
    return count;
}

std::string withQuery(const std::string& callback, const std::string& query) {
    return callback + (callback.find('?') == std::string::npos ? "?" : "&") + query;
}

}  // namespace

std::shared_ptr<TwitterService> TwitterService::installIn(Newsroom& newsroom, const std::string& dataDirectory) {
    auto service = std::make_shared<TwitterService>(newsroom.contentDirectory(), dataDirectory);
    // route runs only during installIn, so capturing newsroom and service by reference is enough
    // there; each handler copies the shared pointer instead, which keeps the service alive as long
    // as the newsroom holds the handler.
    auto route = [&](const char* method, const char* host, const char* path,
                     Response (TwitterService::*operation)(const Request&)) {
        newsroom.handle(method, {host, path},
                        [service, operation](const Request& request) { return ((*service).*operation)(request); });
    };
    route("POST", apiHost, "/oauth/request_token", &TwitterService::requestToken);
    route("POST", apiHost, "/oauth/access_token", &TwitterService::accessToken);
    route("POST", apiHost, statusUpdatePath, &TwitterService::updateStatus);
    route("GET", webHost, "/oauth/authorize", &TwitterService::authorizePage);
    route("POST", webHost, "/oauth/authorize", &TwitterService::authorize);
    route("GET", webHost, "/oauth/deny", &TwitterService::deny);
    // The report and clear routes answer on any host.
    newsroom.handle("GET", {"*", "/_newsroom/twitter"}, [service](const Request&) {
        return Response::withBody(service->reportJSON(), "application/json; charset=utf-8");
    });
    newsroom.handle("POST", {"*", "/_newsroom/twitter/clear"}, [service](const Request&) {
        service->clear();
        return Response::withBody("ok\n", "text/plain");
    });
    return service;
}

TwitterService::TwitterService(std::string contentDirectory, const std::string& dataDirectory)
    : _contentDirectory(std::move(contentDirectory)), _tokenStore(dataDirectory, "twitter-tokens.plist") {
    // Only stored entries with exactly three words (secret, consumer key, screen name) are taken
    // back; any other shape is skipped.
    for (const auto& [token, words] : _tokenStore.load()) {
        if (words.size() == 3) {
            _issuedTokens[token] = AccessToken{words[0], words[1], words[2]};
        }
    }
    // Persisted tokens go into the live map first, so a .tokens line with the same token, added
    // afterwards, replaces it.
    _accessTokens = _issuedTokens;
    for (const auto& consumer : AccountList::read(_contentDirectory + "/" + apiHost + "/.consumers")) {
        addConsumer(consumer.name, consumer.secret);
        // The description becomes the application name shown on the sign-in page.
        _consumerNames[consumer.name] = consumer.description;
    }
    for (const auto& account : AccountList::read(_contentDirectory + "/" + webHost + "/.accounts")) {
        addAccount(account.name, account.secret);
    }
    // Tokens issued before this run, such as the one a phone's own Twitter
    // account holds: "token secret consumer-key screen-name".
    for (const auto& token : AccountList::read(_contentDirectory + "/" + apiHost + "/.tokens")) {
        // The description is split at its first blank, so a line without one is skipped and the
        // screen name keeps any later blanks.
        auto blank = token.description.find(' ');
        if (blank != std::string::npos) {
            addAccessToken(token.name, token.secret, token.description.substr(0, blank),
                           token.description.substr(blank + 1));
        }
    }
}

void TwitterService::addAccessToken(const std::string& token, const std::string& secret, const std::string& consumerKey,
                                    const std::string& screenName) {
    std::lock_guard lock(_mutex);
    _accessTokens[token] = AccessToken{secret, consumerKey, screenName};
}

void TwitterService::keepIssuedTokensLocked() const {
    TokenStore::Tokens tokens;
    for (const auto& [token, access] : _issuedTokens) {
        tokens[token] = {access.secret, access.consumerKey, access.screenName};
    }
    _tokenStore.save(tokens);
}

void TwitterService::addConsumer(const std::string& key, const std::string& secret) {
    // Consumers are held only by _verifier; their display names go to _consumerNames separately,
    // in the constructor.
    _verifier.addConsumer(key, secret);
}

void TwitterService::addAccount(const std::string& screenName, const std::string& password) {
    std::lock_guard lock(_mutex);
    _passwords[screenName] = password;
}

// Hex text of 20 random bytes, used alike for tokens, token secrets and verifiers.
std::string TwitterService::newSecret() { return platform::Crypto::hexString(platform::Crypto::randomBytes(20)); }

OAuthVerifier::Verified TwitterService::verify(const Request& request) {
    // The lookup turns (consumer, token) into the token secret for the signing key; nullopt makes
    // verify refuse. A token is honoured only for the consumer it was issued to.
    return _verifier.verify(
        request,
        [this, &request](const std::string& consumer, const std::string& token) -> std::optional<std::string> {
            std::lock_guard lock(_mutex);
            // Only the access_token step signs with a request token; every other path, including
            // request_token with no token, looks among the access tokens.
            if (request.path == "/oauth/access_token") {
                auto found = _requestTokens.find(token);
                if (found != _requestTokens.end() && found->second.consumerKey == consumer) {
                    return found->second.secret;
                }
                return std::nullopt;
            }
            auto found = _accessTokens.find(token);
            if (found != _accessTokens.end() && found->second.consumerKey == consumer) {
                return found->second.secret;
            }
            return std::nullopt;
        },
        static_cast<long long>(platform::Clock::now().timeIntervalSince1970()));
}

// Records the reason for the report and the log, then answers 401: code 135 for a stale timestamp,
// code 32 for every other verdict.
Response TwitterService::refuse(const OAuthVerifier::Verified& verified) {
    std::string reason = OAuthVerifier::describe(verified.verdict);
    {
        std::lock_guard lock(_mutex);
        _refusals.push_back(reason);
    }
    platform::Log::line("twitter.test: refused a request: " + reason);
    if (verified.verdict == OAuthVerifier::Verdict::StaleTimestamp) {
        return twitterError(401, 135, "Timestamp out of bounds.");
    }
    return twitterError(401, 32, "Could not authenticate you.");
}

Response TwitterService::requestToken(const Request& request) {
    auto verified = verify(request);
    // The first step must be signed by the consumer alone; a signature that names a token is
    // refused too.
    if (verified.verdict != OAuthVerifier::Verdict::Accepted || !verified.token.empty()) {
        return refuse(verified);
    }
    std::string callback = verified.protocol["oauth_callback"];
    // Without a signed oauth_callback there is nowhere to send the user afterwards, so no token is
    // issued.
    if (callback.empty()) {
        return twitterError(401, 32, "Could not authenticate you: a callback is needed.");
    }
    std::string token = newSecret();
    std::string secret = newSecret();
    {
        std::lock_guard lock(_mutex);
        // Verifier and screen name stay empty until authorize fills them in.
        _requestTokens[token] = RequestToken{secret, verified.consumerKey, callback, "", ""};
    }
    return formResponse("oauth_token=" + token + "&oauth_token_secret=" + secret + "&oauth_callback_confirmed=true");
}

// Takes _mutex itself, so callers must have released it. The application shown is the consumer's
// listed name, else its key; an unknown token leaves it empty.
Response TwitterService::signInPage(const std::string& token, const std::string& message, int status) const {
    std::string application;
    {
        std::lock_guard lock(_mutex);
        auto found = _requestTokens.find(token);
        if (found != _requestTokens.end()) {
            auto name = _consumerNames.find(found->second.consumerKey);
            application = name != _consumerNames.end() ? name->second : found->second.consumerKey;
        }
    }
    std::string page = PageTemplate::load(_contentDirectory, webHost, "/oauth/authorize.html");
    // Without a template file in the content folder, a minimal form posting oauth_token, username
    // and password back to /oauth/authorize is used.
    if (page.empty()) {
        page =
            "<html><body><h1>{{application}}</h1><p>{{message}}</p>"
            "<form method=\"post\" action=\"/oauth/authorize\"><input type=\"hidden\" name=\"oauth_token\" "
            "value=\"{{oauth_token}}\"><input name=\"username\"><input type=\"password\" name=\"password\">"
            "<input type=\"submit\" value=\"Authorize app\"></form></body></html>";
    }
    return Response::withBody(
        PageTemplate::fill(page, {{"oauth_token", token}, {"application", application}, {"message", message}}),
        "text/html; charset=utf-8", status);
}

Response TwitterService::authorizePage(const Request& request) {
    std::string token = request.parameter("oauth_token");
    bool known;
    {
        std::lock_guard lock(_mutex);
        known = _requestTokens.count(token) > 0;
    }
    // An unknown token (never issued, denied or already exchanged) gets 403 instead of a form.
    if (!known) {
        return Response::withBody("<html><body><h1>This page is no longer valid.</h1></body></html>",
                                  "text/html; charset=utf-8", 403);
    }
    return signInPage(token, "");
}

Response TwitterService::authorize(const Request& request) {
    std::string token = request.parameter("oauth_token");
    std::string username = request.parameter("username");
    std::string password = request.parameter("password");
    std::string location;
    {
        std::lock_guard lock(_mutex);
        auto found = _requestTokens.find(token);
        // A token with a verifier was already authorized; a second POST is refused rather than
        // issuing another verifier.
        if (found == _requestTokens.end() || !found->second.verifier.empty()) {
            return Response::withBody("<html><body><h1>This page is no longer valid.</h1></body></html>",
                                      "text/html; charset=utf-8", 403);
        }
        auto account = _passwords.find(username);
        // An empty password never matches, even for an account listed with an empty one.
        if (account != _passwords.end() && !password.empty() && account->second == password) {
            found->second.verifier = newSecret();
            found->second.screenName = username;
            location = withQuery(found->second.callback,
                                 "oauth_token=" + token + "&oauth_verifier=" + found->second.verifier);
        }
    }
    // The lock scope ended above because signInPage locks _mutex again and std::mutex is not
    // recursive. A failed sign-in re-renders the form with status 200 and leaves the token usable.
    if (location.empty()) {
        return signInPage(token, "The username and password you entered did not match our records.");
    }
    return redirect(location);
}

Response TwitterService::deny(const Request& request) {
    std::string token = request.parameter("oauth_token");
    std::lock_guard lock(_mutex);
    auto found = _requestTokens.find(token);
    if (found == _requestTokens.end()) {
        return Response::withBody("<html><body><h1>This page is no longer valid.</h1></body></html>",
                                  "text/html; charset=utf-8", 403);
    }
    // The callback is copied before erase invalidates found; afterwards the token fails both
    // authorize and access_token.
    std::string callback = found->second.callback;
    _requestTokens.erase(found);
    return redirect(withQuery(callback, "denied=" + token));
}

Response TwitterService::accessToken(const Request& request) {
    auto verified = verify(request);
    // This step must name the request token, whose consumer and secret verify has already matched.
    if (verified.verdict != OAuthVerifier::Verdict::Accepted || verified.token.empty()) {
        return refuse(verified);
    }
    std::string verifier = verified.protocol["oauth_verifier"];
    std::lock_guard lock(_mutex);
    auto found = _requestTokens.find(verified.token);
    // The verifier must be the one authorize set; a token still waiting for sign-in has an empty
    // verifier and is refused even when the client sends none.
    if (found == _requestTokens.end() || found->second.verifier.empty() || found->second.verifier != verifier) {
        _refusals.push_back("wrong verifier");
        return twitterError(401, 32, "Could not authenticate you: invalid verifier.");
    }
    std::string screenName = found->second.screenName;
    // Erasing makes the request token and its verifier single-use.
    _requestTokens.erase(found);
    std::string token = newSecret();
    std::string secret = newSecret();
    _accessTokens[token] = AccessToken{secret, verified.consumerKey, screenName};
    // The copy in _issuedTokens is what gets persisted, so with a data folder the token is
    // honoured after a restart.
    _issuedTokens[token] = _accessTokens[token];
    keepIssuedTokensLocked();
    // user_id is the screen name's std::hash modulo 10^9, which stays the same within one run of
    // the program.
    return formResponse("oauth_token=" + token + "&oauth_token_secret=" + secret +
                        "&user_id=" + std::to_string(std::hash<std::string>{}(screenName) % 1000000000) +
                        "&screen_name=" + screenName);
}

Response TwitterService::updateStatus(const Request& request) {
    auto verified = verify(request);
    // Posting needs an access token: on this path the lookup in verify searches only
    // _accessTokens, so a request token fails there.
    if (verified.verdict != OAuthVerifier::Verdict::Accepted || verified.token.empty()) {
        return refuse(verified);
    }
    std::string text = verified.parameter("status");
    Status status;
    {
        std::lock_guard lock(_mutex);
        // verify accepted only a token its lookup found in _accessTokens.
        const AccessToken& token = _accessTokens.at(verified.token);
        if (text.empty()) {
            return twitterError(403, 170, "Missing required parameter: status.");
        }
        // The limit counts characters: 140 two-byte "é" pass, 141 are refused.
        if (characterCount(text) > maximumStatusLength) {
            return twitterError(403, 186, "Status is over 140 characters.");
        }
        // Walks back to the user's latest status and compares only with that one: posting A, B, A
        // is allowed, while A, A is refused with 187.
        for (auto previous = _statuses.rbegin(); previous != _statuses.rend(); ++previous) {
            if (previous->screenName == token.screenName) {
                if (previous->text == text) {
                    return twitterError(403, 187, "Status is a duplicate.");
                }
                break;
            }
        }
        // Ids are assigned under the lock and never reused, since clear leaves _nextStatusId
        // alone.
        status = Status{std::to_string(_nextStatusId++), token.screenName, text, verified.consumerKey};
        _statuses.push_back(status);
    }
    platform::Log::line("twitter.test: @" + status.screenName + " posted \"" + status.text + "\"");
    // id goes out as a number and id_str as the same digits in text.
    return jsonResponse({{"id", std::stoll(status.id)},
                         {"id_str", status.id},
                         {"text", status.text},
                         {"user", {{"screen_name", status.screenName}}}});
}

std::vector<TwitterService::Status> TwitterService::statuses() const {
    std::lock_guard lock(_mutex);
    return _statuses;
}

std::vector<std::string> TwitterService::refusals() const {
    std::lock_guard lock(_mutex);
    return _refusals;
}

// Only the report lists are emptied; tokens, accounts and remembered nonces stay.
void TwitterService::clear() {
    std::lock_guard lock(_mutex);
    _statuses.clear();
    _refusals.clear();
}

// statuses() and refusals() each take the lock, so this must not be called with _mutex held.
std::string TwitterService::reportJSON() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& status : statuses()) {
        list.push_back({{"id", status.id},
                        {"screen_name", status.screenName},
                        {"text", status.text},
                        {"consumer", status.consumerKey}});
    }
    return dump({{"statuses", list}, {"refused", refusals()}});
}

}  // namespace newsroom
