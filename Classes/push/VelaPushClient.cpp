/*
 * Builds signed GET requests for the push subscription service and sends them. `requestForType`
 * puts the operation type and its parameters in the query of an http address on the host read from
 * hosts.plist, and adds an "X-WSSE" header computed for that request. The list requests go to
 * `VelaPushProductListParser` together with the caller's action. Subscribing and switching
 * notifications go through `sendToService`, which blocks until an answer and counts any error or
 * any status other than 200 as failure. The device id is guarded by a mutex, so it can be set on
 * one thread while requests are built on another.
 */
#include "Classes/push/VelaPushClient.h"

#include "Classes/push/VelaPushProductListParser.h"
#include "format/Base64.h"
#include "format/XMLDocument.h"
#include "helpers/GXURLBuilder.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/URLConnection.h"

namespace {

constexpr const char* authenticationHeaderField = "X-WSSE";
constexpr const char* protocolVersion = "1";

// The host is the "push" entry of the main bundle's hosts.plist. When it is missing, the host is
// empty and a line is logged, and requests are then built with that empty host.
std::string serviceHostFromPackage() {
    auto bundle = platform::Bundle::mainBundle();
    std::string path = bundle->pathForResource("hosts", "plist");
    std::string host =
        platform::PropertyList::dictionaryWithContentsOfFile(path)[VelaPushClient::serviceHostRole].string();
    if (host.empty()) {
        platform::Log::line("No push service host in hosts.plist");
    }
    return host;
}

std::string bodyText(const platform::Data& data) { return std::string(data.begin(), data.end()); }

// Sends a request of the service and waits for the answer; logs what went wrong.
std::optional<platform::URLConnection::Result> sendToService(const platform::URLRequest& request,
                                                             const std::string& type) {
    // A transport error is checked first. Then a missing response or any status but 200 is logged,
    // with 0 standing for a missing response, and answered as nothing.
    platform::URLConnection::Result result = platform::URLConnection::sendSynchronousRequest(request);
    if (result.error) {
        platform::Log::line("Push request " + type + " failed: " + result.error->localizedDescription());
        return std::nullopt;
    }
    if (!result.response || result.response->statusCode() != 200) {
        platform::Log::line("Push request " + type + " answered " +
                            std::to_string(result.response ? result.response->statusCode() : 0));
        return std::nullopt;
    }
    return result;
}

}  // namespace

std::shared_ptr<VelaPushClient> VelaPushClient::defaultClient() {
    // A function-local static is made once, even when first used from several threads at the same
    // time. The registered reset only puts the device id back to the placeholder; the same client
    // object stays.
    static const std::shared_ptr<VelaPushClient> client = [] {
        auto made = std::make_shared<VelaPushClient>();
        // Put back as made (a test's next launch): no token has arrived yet.
        platform::SharedInstances::registerReset("VelaPushClient", platform::SharedInstances::Stage::shared,
                                                 [made] { made->setDeviceId(placeholderDeviceId); });
        return made;
    }();
    return client;
}

VelaPushClient::VelaPushClient() : _serviceHost(serviceHostFromPackage()) {}

std::string VelaPushClient::deviceId() const {
    std::lock_guard lock(_deviceIdMutex);
    return _deviceId;
}

void VelaPushClient::setDeviceId(std::string deviceId) {
    std::lock_guard lock(_deviceIdMutex);
    _deviceId = std::move(deviceId);
}

// Requests

platform::URLRequest VelaPushClient::requestForType(const std::string& type,
                                                    const std::map<std::string, std::string>& parameters,
                                                    double timeoutInterval) const {
    GXURLBuilder builder;
    builder.setScheme("http");
    builder.setHost(_serviceHost);
    builder.setPath(servicePath);
    builder.setValue(type, "type");
    // The parameters follow "type" in `std::map` order, which is sorted by key.
    for (const auto& [key, value] : parameters) {
        builder.setValue(value, key);
    }
    platform::URLRequest request(builder.string(), timeoutInterval);
    // The header is computed here for every request, so each one carries its own nonce and time.
    request.setValue(authenticationHeader(), authenticationHeaderField);
    return request;
}

void VelaPushClient::productListWithTarget(VelaPushProductListAction action) {
    platform::URLRequest request = requestForType("listappsub", {{"appid", _appId}, {"version", protocolVersion}});
    VelaPushProductListParser::parserWithRequest(request, std::move(action));
}

void VelaPushClient::userProductListWithTarget(VelaPushProductListAction action) {
    platform::URLRequest request = requestForType(
        "listusersub", {{"appid", _appId}, {"version", protocolVersion}, {"deviceid", deviceId()}});
    // Anything short of the whole list would show the reader's choices as off.
    VelaPushProductListParser::parserWithRequest(request, std::move(action),
                                                 VelaPushProductListParser::Reading::WholeDocumentsOnly);
}

bool VelaPushClient::subscribeToProduct(const VelaPushProduct& product) {
    // The service knows products by their id alone: no "appid" here.
    platform::URLRequest request = requestForType(
        "createsub",
        {{"version", protocolVersion}, {"productid", std::to_string(product.productId)}, {"deviceid", deviceId()}},
        subscribeTimeoutInterval);
    auto result = sendToService(request, "createsub");
    if (!result) {
        return false;
    }
    auto document = format::XMLDocument::parse(bodyText(result->data));
    // Success needs the body to parse as XML and the text at /result/status to be exactly "ok". A
    // 200 answer with anything else counts as refused.
    bool subscribed = document && document->stringValue("/result/status") == "ok";
    if (!subscribed) {
        platform::Log::line("Push subscription to product " + std::to_string(product.productId) + " refused");
    }
    return subscribed;
}

bool VelaPushClient::unsubscribeToProduct(const VelaPushProduct& product) {
    bool allRemoved = true;
    for (const VelaPushSubscription& subscription : product.subscriptions) {
        // The call comes before `&&`, so every subscription is tried even after one has failed.
        // With no subscriptions, the answer is true.
        allRemoved = removeNotification(subscription) && allRemoved;
    }
    return allRemoved;
}

std::map<std::string, std::string> VelaPushClient::notificationParameters(
    const VelaPushSubscription& subscription) const {
    return {{"appid", _appId},
            {"version", protocolVersion},
            {"productid", std::to_string(subscription.productId)},
            {"subscriptionid", std::to_string(subscription.subscriptionId)},
            {"deviceid", deviceId()}};
}

bool VelaPushClient::sendNotificationRequest(const std::string& type, const VelaPushSubscription& subscription) {
    // Only the status counts here; the body of the answer is not read.
    return sendToService(requestForType(type, notificationParameters(subscription)), type).has_value();
}

bool VelaPushClient::addNotification(const VelaPushSubscription& subscription) {
    return sendNotificationRequest("addnotification", subscription);
}

bool VelaPushClient::removeNotification(const VelaPushSubscription& subscription) {
    return sendNotificationRequest("removenotification", subscription);
}

platform::URLRequest VelaPushClient::addDefaultNotification() {
    // The request is returned unsent.
    return requestForType("adddefaultnotification",
                          {{"appid", _appId}, {"version", protocolVersion}, {"deviceid", deviceId()}});
}

platform::URLRequest VelaPushClient::removeDefaultNotification() {
    return requestForType("removedefaultnotification",
                          {{"appid", _appId}, {"version", protocolVersion}, {"deviceid", deviceId()}});
}

// Authentication

std::string VelaPushClient::authenticationHeader() const {
    return authenticationHeaderWithUsername(_username, _password);
}

std::string VelaPushClient::authenticationHeaderWithUsername(const std::string& username, const std::string& password) {
    // The same nonce and time must appear both in the digest and in the header, so each is
    // computed once and used twice.
    std::string nonce = makeNonce();
    std::string created = createdTextForDate(platform::Clock::now());
    return platform::stringWithFormat(R"(UsernameToken Username="%@", PasswordDigest="%@", Nonce="%@", Created="%@")",
                                      {username, digestWithPassword(password, created, nonce), nonce, created});
}

std::string VelaPushClient::digestWithPassword(const std::string& password, const std::string& created,
                                               const std::string& nonce) {
    // The SHA-1 is taken of the three strings joined in the order nonce, created, password, and
    // its raw bytes are then Base64-encoded.
    return format::Base64::encode(platform::Crypto::sha1(nonce + created + password));
}

std::string VelaPushClient::createdTextForDate(platform::Date date) {
    // Digits and the Gregorian calendar whatever the reader's locale: the
    // service reads this text. The zone is the device's, looked up at each use.
    thread_local const platform::DateFormatter formatter("yyyy-MM-dd'T'HH:mm:ss'Z'", "en_US_POSIX");
    return formatter.stringFromDate(date);
}

// The nonce is a random 32-bit number written as decimal text.
std::string VelaPushClient::makeNonce() { return std::to_string(platform::Random::next32()); }
