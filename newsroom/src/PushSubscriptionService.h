#pragma once

#include <memory>
#include <string>

#include "newsroom/src/PushSubscriptionStore.h"
#include "newsroom/src/Request.h"
#include "newsroom/src/Response.h"
#include "newsroom/src/WSSEAuthenticator.h"

namespace newsroom {

class Newsroom;

// The broadcaster's push subscription service: one address,
// "/MobileMessaging-war/ipsubscription" on the push host, whose "type"
// parameter names the operation:
//
//   listappsub          appid, version          every product of the application
//   listusersub         appid, version, deviceid  the device's products and switched-on
//   notifications createsub           version, productid, deviceid  subscribes the device to a
//   product addnotification     appid, version, productid, subscriptionid, deviceid
//   removenotification  the same
//
// Lists are answered with a product list document, the others with
// "<result><status>ok</status></result>" (or another status and a message).
// Every request must carry a valid "X-WSSE" header (401 otherwise); missing
// or wrong parameters are answered 400. The records live in an SQLite file in
// the service's data folder and survive restarts; without a data folder they
// live in memory.
class PushSubscriptionService {
public:
    static constexpr const char* defaultHost = "push.vela.test";
    static constexpr const char* path = "/MobileMessaging-war/ipsubscription";
    static constexpr const char* databaseFileName = "push-subscriptions.sqlite";

    // The data folder is made when missing; empty for records in memory.
    explicit PushSubscriptionService(const std::string& dataDirectory);

    // A service on its data folder, answering in the newsroom for `host`.
    static std::shared_ptr<PushSubscriptionService> installIn(Newsroom& newsroom, const std::string& dataDirectory = {},
                                                              const std::string& host = defaultHost);

    Response answer(const Request& request);

    PushSubscriptionStore& store() { return _store; }

    static std::string productListDocument(const std::vector<PushSubscriptionStore::Product>& products);
    static std::string resultDocument(const std::string& status, const std::string& message = {});

private:
    Response answerAuthenticated(const Request& request);

    PushSubscriptionStore _store;
    WSSEAuthenticator _authenticator;
};

}  // namespace newsroom
