/*
 * Holds one Facebook sign-in, an access token with its expiry, and builds what talks to the
 * service from it: the sign-in dialog, whose answer comes back through handleOpenURL, other
 * dialogs, and graph requests. Requests are kept in _requests from creation until they report
 * finished, and any still there are cancelled when the client is destroyed. Dialogs and requests
 * hold the client only weakly and call back into it to end the session or report a cancelled
 * sign-in. Session changes reach the session delegate while it is alive.
 */
#include "social/Facebook.h"

#include <cstdlib>

#include "platform/foundation/Clock.h"
#include "social/FBDialog.h"
#include "social/FBLoginDialog.h"
#include "social/FBRequest.h"
#include "social/FacebookJSON.h"
#include "social/FormEncoding.h"
#include "social/SocialHosts.h"

using platform::Value;

namespace {

// A token that never expires ("expires_in" 0 or missing) is given a date far ahead.
constexpr double distantFuture = 32503680000;  // 3000-01-01

// The parameters of an address: those of the fragment when it has one, else of the query.
FormEncoding::Pairs parametersOf(const std::string& URL) {
    std::size_t hash = URL.find('#');
    if (hash != std::string::npos) {
        return FormEncoding::decode(std::string_view(URL).substr(hash + 1));
    }
    std::size_t question = URL.find('?');
    return question == std::string::npos ? FormEncoding::Pairs{}
                                         : FormEncoding::decode(std::string_view(URL).substr(question + 1));
}

}  // namespace

Facebook::Facebook(std::string appId, std::weak_ptr<FBSessionDelegate> sessionDelegate)
    : _appId(std::move(appId)), _sessionDelegate(std::move(sessionDelegate)) {}

Facebook::~Facebook() {
    for (const auto& request : _requests) {
        request->cancel();
    }
}

// Needs both a token and an expiry still ahead; logout and invalidation reset the expiry as well.
bool Facebook::isSessionValid() const { return !_accessToken.empty() && _expirationDate > platform::Clock::now(); }

std::string Facebook::authorizeURL(const std::vector<std::string>& permissions) const {
    FormEncoding::Pairs parameters = {{"client_id", _appId},
                                      {"type", "user_agent"},
                                      {"redirect_uri", urlSchemeSuffix() + "://authorize"},
                                      {"display", "touch"},
                                      {"sdk", "ios"}};
    std::string scope;
    // Joins the permissions with commas, so {"read_stream","publish_stream"} gives
    // "read_stream,publish_stream". With no permissions, scope is left out entirely.
    for (const auto& permission : permissions) {
        scope += (scope.empty() ? "" : ",") + permission;
    }
    if (!scope.empty()) {
        parameters.emplace_back("scope", scope);
    }
    return "http://" + SocialHosts::facebookMobile() + "/dialog/oauth?" + FormEncoding::encode(parameters);
}

void Facebook::authorize(const std::vector<std::string>& permissions) {
    // The dialog is not kept here; the window holds it while it shows.
    auto dialog = std::make_shared<FBLoginDialog>(authorizeURL(permissions), urlSchemeSuffix(), weak_from_this());
    dialog->show();
}

bool Facebook::handleOpenURL(const std::string& URL) {
    // Returns false for other addresses, so the caller can offer them elsewhere.
    if (URL.rfind(urlSchemeSuffix() + "://authorize", 0) != 0) {
        return false;
    }
    // A delegate callback may drop the client; this reference keeps it alive until the method
    // returns.
    auto keep = shared_from_this();
    auto parameters = parametersOf(URL);
    std::string token = FormEncoding::value(parameters, "access_token");
    auto delegate = _sessionDelegate.lock();
    if (token.empty()) {
        std::string reason = FormEncoding::value(parameters, "error_reason");
        std::string error = FormEncoding::value(parameters, "error");
        // Without a token, a denial or the absence of any error counts as a cancel. Any other
        // error, such as error=server_error, is reported with cancelled false. The address still
        // returns true, since it belonged to this client.
        bool cancelled = reason == "user_denied" || error == "access_denied" || (reason.empty() && error.empty());
        if (delegate) {
            delegate->fbDidNotLogin(cancelled);
        }
        return true;
    }
    std::string expiresIn = FormEncoding::value(parameters, "expires_in");
    // strtol gives 0 for a missing or non-numeric value. "3600" sets the expiry one hour from now,
    // while "0", an empty value or a negative number gives the far-off date.
    long seconds = std::strtol(expiresIn.c_str(), nullptr, 10);
    _accessToken = token;
    _expirationDate = seconds > 0 ? platform::Clock::now().addingTimeInterval(static_cast<double>(seconds))
                                  : platform::Date(distantFuture);
    if (delegate) {
        delegate->fbDidLogin();
    }
    return true;
}

void Facebook::loginDialogCancelled() {
    if (auto delegate = _sessionDelegate.lock()) {
        delegate->fbDidNotLogin(true);
    }
}

void Facebook::logout() {
    // Leaves the same state as invalidateSession; the two differ only in what the delegate hears.
    _accessToken.clear();
    _expirationDate = platform::Date();
    if (auto delegate = _sessionDelegate.lock()) {
        delegate->fbDidLogout();
    }
}

void Facebook::invalidateSession() {
    _accessToken.clear();
    _expirationDate = platform::Date();
    if (auto delegate = _sessionDelegate.lock()) {
        delegate->fbSessionInvalidated();
    }
}

std::string Facebook::dialogURL(const std::string& action, const Value& parameters) const {
    FormEncoding::Pairs pairs;
    bool hasAppId = false;
    if (parameters.isDictionary()) {
        for (const auto& [name, value] : parameters.dictionaryRef()) {
            pairs.emplace_back(name, FacebookJSON::parameterText(value));
            // Tracks whether the caller supplied an app_id, so the client's own is added only when
            // none was given.
            hasAppId = hasAppId || name == "app_id";
        }
    }
    if (!hasAppId) {
        pairs.emplace_back("app_id", _appId);
    }
    pairs.emplace_back("display", "touch");
    pairs.emplace_back("redirect_uri", FBDialog::redirectURL);
    // The token is added only for a live session, so dialogs also open when signed out.
    if (isSessionValid()) {
        pairs.emplace_back("access_token", _accessToken);
    }
    return "http://" + SocialHosts::facebookMobile() + "/dialog/" + action + "?" + FormEncoding::encode(pairs);
}

std::shared_ptr<FBDialog> Facebook::dialog(const std::string& action, const Value& parameters,
                                           std::weak_ptr<FBDialogDelegate> delegate) {
    auto dialog = std::make_shared<FBDialog>(dialogURL(action, parameters), std::move(delegate), weak_from_this());
    dialog->show();
    return dialog;
}

std::shared_ptr<FBRequest> Facebook::requestWithGraphPath(const std::string& path, const Value& parameters,
                                                          const std::string& HTTPMethod,
                                                          std::weak_ptr<FBRequestDelegate> delegate) {
    // Parameters that are not a dictionary are replaced by an empty one. "format" is always forced
    // to json, over any value the caller gave.
    Value all = parameters.isDictionary() ? parameters : Value::dictionary();
    all.set("format", "json");
    if (isSessionValid()) {
        all.set("access_token", _accessToken);
    }
    // A leading slash is dropped, so "/me/feed" and "me/feed" give the same address.
    std::string URL = "http://" + SocialHosts::facebookGraph() + "/" +
                      (path.rfind('/', 0) == 0 ? path.substr(1) : path);
    auto request = std::make_shared<FBRequest>(URL, HTTPMethod, all, std::move(delegate), weak_from_this());
    // Stored before connect, so the client owns the request from the start and requestFinished can
    // find it whenever the answer arrives.
    _requests.insert(request);
    request->connect();
    return request;
}

void Facebook::requestFinished(FBRequest* request) {
    // Matched by raw pointer, because the request passes its own this; a pointer that is not in
    // the set changes nothing.
    for (auto it = _requests.begin(); it != _requests.end(); ++it) {
        if (it->get() == request) {
            _requests.erase(it);
            return;
        }
    }
}
