/*
 * Encodes its parameters, sends one HTTP request through SocialHTTPLoad, and reads the answer into
 * either a value or an error for its delegate. The load is held in _load while it runs, which also
 * turns connect into a no-op. The answer comes back through a weak binding, so a request that has
 * already been destroyed hears nothing. After reporting, the request tells its client that it has
 * finished.
 */
#include "social/FBRequest.h"

#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "social/FacebookJSON.h"
#include "social/Facebook.h"
#include "social/FormEncoding.h"
#include "social/SocialHTTPLoad.h"
#include "platform/foundation/WeakBind.h"

using platform::Error;
using platform::Value;

FBRequest::FBRequest(std::string URL, std::string HTTPMethod, Value parameters,
                     std::weak_ptr<FBRequestDelegate> delegate, std::weak_ptr<Facebook> session)
    : _URL(std::move(URL)),
      _method(std::move(HTTPMethod)),
      _parameters(std::move(parameters)),
      _delegate(std::move(delegate)),
      _session(std::move(session)) {}

FBRequest::~FBRequest() {
    if (_load) {
        _load->cancel();
    }
}

void FBRequest::connect() {
    // A request that is already loading is not sent twice. Once the answer arrives, _load is
    // cleared and connect would send the request again.
    if (_load) {
        return;
    }
    FormEncoding::Pairs pairs;
    if (_parameters.isDictionary()) {
        for (const auto& [name, value] : _parameters.dictionaryRef()) {
            pairs.emplace_back(name, FacebookJSON::parameterText(value));
        }
    }
    std::string encoded = FormEncoding::encode(pairs);
    platform::URLRequest request;
    // POST puts the form in the body with a 30-second timeout. Any other method appends the form
    // as a query, uses "GET" when no method is given, and leaves the address bare when there are
    // no parameters.
    if (_method == "POST") {
        request = platform::URLRequest(_URL, 30);
        request.setHTTPMethod("POST");
        request.setValue("application/x-www-form-urlencoded", "Content-Type");
        request.setHTTPBody(platform::Data(encoded.begin(), encoded.end()));
    } else {
        request = platform::URLRequest(encoded.empty() ? _URL : _URL + "?" + encoded, 30);
        request.setHTTPMethod(_method.empty() ? "GET" : _method);
    }
    _load = SocialHTTPLoad::start(request, platform::bindWeak(weak_from_this(), &FBRequest::answered));
}

void FBRequest::cancel() {
    if (_load) {
        _load->cancel();
        _load.reset();
    }
}

std::optional<Error> FBRequest::errorInAnswer(int status, const std::string& body, std::optional<Value>& result) {
    result = FacebookJSON::read(body);
    // An "error" object in the JSON wins over the status. Status 400 with
    // {"error":{"code":190,"message":"x"}} gives code 190 and the message "x"; a missing code
    // becomes 10000, and an empty message becomes a stock text.
    if (result && (*result)["error"].isDictionary()) {
        const Value& error = (*result)["error"];
        int code = error["code"].isNumber() ? static_cast<int>(error["code"].integer()) : 10000;
        std::string message = error["message"].string();
        return Error(errorDomain, code, message.empty() ? "The request failed." : message);
    }
    // Otherwise, a non-success status gives an error coded with that status, such as 500; then an
    // unreadable body at a success status gives 10000. result keeps whatever was read, even when
    // an error is returned.
    if (!platform::URLResponse::isSuccessStatusCode(status)) {
        return Error(errorDomain, status, "The server answered with status " + std::to_string(status) + ".");
    }
    if (!result) {
        return Error(errorDomain, 10000, "The server's answer could not be read.");
    }
    return std::nullopt;
}

// Called through a weak binding, which holds the request until the call returns.
void FBRequest::answered(int status, const std::string& body, const std::optional<Error>& transportError) {
    // Cleared first, so isLoading is false while the delegate is told.
    _load.reset();
    std::optional<Value> result;
    // A transport error skips reading the body, so result stays empty. With no error,
    // errorInAnswer has ensured a result, which requestDidLoad dereferences.
    std::optional<Error> error = transportError ? transportError : errorInAnswer(status, body, result);
    auto session = _session.lock();
    // Only an error in this request's domain with the invalid-session code ends the session, and
    // it does so before the delegate hears of the failure.
    if (error && error->domain() == errorDomain && error->code() == Facebook::invalidSessionErrorCode && session) {
        session->invalidateSession();
    }
    if (auto delegate = _delegate.lock()) {
        if (error) {
            delegate->requestDidFail(*this, *error);
        } else {
            delegate->requestDidLoad(*this, *result);
        }
    }
    // Told last, since dropping the client's reference may leave the request held only by the
    // binding of this call.
    if (session) {
        session->requestFinished(this);
    }
}
