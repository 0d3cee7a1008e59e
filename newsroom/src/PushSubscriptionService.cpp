/*
 * Answers the push subscription address. Each request is checked against its "X-WSSE" header, and
 * its "type" parameter is then dispatched to the subscription store, whose results are written as
 * XML documents. installIn builds the service and registers a GET handler that holds it. answer
 * authenticates and passes the request to answerAuthenticated, which checks parameters in a fixed
 * order before calling the store. Failures become XML result documents with status 400, 401, 404
 * or 500.
 */
#include "newsroom/src/PushSubscriptionService.h"

#include <charconv>
#include <optional>

#include "newsroom/src/Newsroom.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace newsroom {

namespace {

constexpr const char* xmlType = "text/xml; charset=utf-8";

// The accounts the service knows, user name to password.
std::map<std::string, std::string> accounts() { return {{"aaaa", "zvkqt"}}; }

// Escapes the four characters that could end an element or a double-quoted attribute; the
// apostrophe is left as is, since every attribute written here is in double quotes.
std::string escaped(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char character : text) {
        switch (character) {
            case '&':
                result += "&amp;";
                break;
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            case '"':
                result += "&quot;";
                break;
            default:
                result += character;
        }
    }
    return result;
}

std::optional<std::uint32_t> idParameter(const Request& request, const std::string& name) {
    std::string text = request.parameter(name);
    std::uint32_t number = 0;
    // Accepts only a whole unsigned decimal that fits in 32 bits: "12x", "-1", "+5" and
    // "4294967296" all give no value, as does an absent parameter.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

Response badRequest(const std::string& message) {
    return Response::withBody(PushSubscriptionService::resultDocument("error", message), xmlType, 400);
}

// Done becomes 200 with status ok, and an unknown product or subscription becomes 404; a failed
// write, or any other outcome, becomes 500 with "not stored".
Response outcomeResponse(PushSubscriptionStore::Outcome outcome) {
    switch (outcome) {
        case PushSubscriptionStore::Outcome::Done:
            return Response::withBody(PushSubscriptionService::resultDocument("ok"), xmlType);
        case PushSubscriptionStore::Outcome::UnknownProduct:
            return Response::withBody(PushSubscriptionService::resultDocument("error", "unknown product"), xmlType,
                                      404);
        case PushSubscriptionStore::Outcome::UnknownSubscription:
            return Response::withBody(PushSubscriptionService::resultDocument("error", "unknown subscription"), xmlType,
                                      404);
        case PushSubscriptionStore::Outcome::Failed:
            break;
    }
    return Response::withBody(PushSubscriptionService::resultDocument("error", "not stored"), xmlType, 500);
}

std::string storePath(const std::string& dataDirectory) {
    if (dataDirectory.empty()) {
        // An empty folder opens SQLite's in-memory database, so the records vanish with the
        // service.
        return ":memory:";
    }
    if (!platform::FileManager::isDirectory(dataDirectory)) {
        platform::FileManager::createDirectory(dataDirectory);
    }
    return platform::FileManager::join(dataDirectory, PushSubscriptionService::databaseFileName);
}

}  // namespace

PushSubscriptionService::PushSubscriptionService(const std::string& dataDirectory)
    : _store(storePath(dataDirectory)), _authenticator(accounts()) {}

std::shared_ptr<PushSubscriptionService> PushSubscriptionService::installIn(Newsroom& newsroom,
                                                                            const std::string& dataDirectory,
                                                                            const std::string& host) {
    auto service = std::make_shared<PushSubscriptionService>(dataDirectory);
    // The handler holds the shared pointer, which keeps the service alive as long as the newsroom
    // keeps the handler; the returned pointer gives the caller the same service, for instance to
    // reach its store.
    newsroom.handle("GET", Route{host, path}, [service](const Request& request) { return service->answer(request); });
    return service;
}

Response PushSubscriptionService::answer(const Request& request) {
    WSSEAuthenticator::Verdict verdict = _authenticator.check(request.headers.value("X-WSSE"), platform::Clock::now());
    // Any verdict other than Accepted gives 401, with the verdict's description and a header
    // naming the expected scheme.
    if (verdict != WSSEAuthenticator::Verdict::Accepted) {
        Response refusal = Response::withBody(resultDocument("unauthorized", WSSEAuthenticator::describe(verdict)),
                                              xmlType, 401);
        refusal.headers.set("WWW-Authenticate", "WSSE profile=\"UsernameToken\"");
        return refusal;
    }
    return answerAuthenticated(request);
}

Response PushSubscriptionService::answerAuthenticated(const Request& request) {
    const std::string type = request.parameter("type");
    // The version is checked before anything else, so a wrong version is reported even when the
    // type or other parameters are also wrong.
    if (request.parameter("version") != "1") {
        return badRequest("unsupported version");
    }
    const std::string appId = request.parameter("appid");
    const std::string deviceId = request.parameter("deviceid");
    // Only createsub may omit appid, and only listappsub may omit deviceid.
    bool needsAppId = type != "createsub";
    bool needsDevice = type != "listappsub";
    if ((needsAppId && appId.empty()) || (needsDevice && deviceId.empty())) {
        return badRequest("missing appid or deviceid");
    }

    if (type == "listappsub") {
        return Response::withBody(productListDocument(_store.products(appId)), xmlType);
    }
    if (type == "listusersub") {
        return Response::withBody(productListDocument(_store.deviceProducts(appId, deviceId)), xmlType);
    }
    // Every type past the two lists needs a product id, so an unknown type without one is answered
    // "missing or malformed productid" rather than "unknown type".
    std::optional<std::uint32_t> productId = idParameter(request, "productid");
    if (!productId) {
        return badRequest("missing or malformed productid");
    }
    if (type == "createsub") {
        // The store checks only that the product exists, for any application.
        return outcomeResponse(_store.subscribe(deviceId, *productId));
    }
    if (type == "addnotification" || type == "removenotification") {
        std::optional<std::uint32_t> subscriptionId = idParameter(request, "subscriptionid");
        if (!subscriptionId) {
            return badRequest("missing or malformed subscriptionid");
        }
        // Both operations share the store's checks; the type picks which statement runs.
        return outcomeResponse(type == "addnotification"
                                   ? _store.addNotification(appId, deviceId, *productId, *subscriptionId)
                                   : _store.removeNotification(appId, deviceId, *productId, *subscriptionId));
    }
    return badRequest("unknown type");
}

std::string PushSubscriptionService::productListDocument(const std::vector<PushSubscriptionStore::Product>& products) {
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<productlist>\n";
    for (const auto& product : products) {
        document += "  <product id=\"" + std::to_string(product.productId) + "\" name=\"" + escaped(product.name) +
                    "\"";
        // An empty expiry leaves the attribute out. Each product's subscriptions follow as empty
        // elements, and an empty list gives just the opening and closing productlist tags.
        if (!product.expires.empty()) {
            document += " expires=\"" + escaped(product.expires) + "\"";
        }
        document += ">\n";
        for (const auto& subscription : product.subscriptions) {
            document += "    <subscription id=\"" + std::to_string(subscription.subscriptionId) + "\" name=\"" +
                        escaped(subscription.name) + "\"/>\n";
        }
        document += "  </product>\n";
    }
    return document + "</productlist>\n";
}

std::string PushSubscriptionService::resultDocument(const std::string& status, const std::string& message) {
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result><status>" + escaped(status) +
                           "</status>";
    // An empty message leaves out the message element.
    if (!message.empty()) {
        document += "<message>" + escaped(message) + "</message>";
    }
    return document + "</result>\n";
}

}  // namespace newsroom
