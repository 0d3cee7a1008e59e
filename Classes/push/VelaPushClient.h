#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Classes/push/VelaPushProduct.h"
#include "Classes/push/VelaPushProductListAction.h"
#include "Classes/push/VelaPushSubscription.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/URLRequest.h"

// The application's client of the push subscription service: which products
// exist, which notifications this device receives, and switching them on and
// off. Every request is a GET to the service's one address with its
// parameters in the query and a WSSE "UsernameToken" header made afresh for
// it (new nonce, current time).
//
// The product lists are fetched asynchronously and answer their action on the
// main thread; subscribing and switching notifications block the caller until
// the service has answered.
class VelaPushClient {
public:
    // The process's client, made on first use and never released.
    static std::shared_ptr<VelaPushClient> defaultClient();

    // The application's credentials and the placeholder device id; the
    // service host comes from the package's host list.
    VelaPushClient();

    static constexpr const char* placeholderDeviceId = "4048734877DCEBDC4245821212BAABBA";
    static constexpr const char* applicationIdentifier = "test.vela.morvik";
    static constexpr const char* servicePath = "/MobileMessaging-war/ipsubscription";
    static constexpr const char* serviceHostRole = "push";  // the key in hosts.plist
    static constexpr double subscribeTimeoutInterval = 10;

    const std::string& username() const { return _username; }
    const std::string& password() const { return _password; }
    const std::string& phone() const { return _phone; }
    const std::string& appId() const { return _appId; }
    std::string deviceId() const;
    void setDeviceId(std::string deviceId);

    const std::string& serviceHost() const { return _serviceHost; }
    void setServiceHost(std::string host) { _serviceHost = std::move(host); }

    // Every product the application offers ("listappsub").
    void productListWithTarget(VelaPushProductListAction action);
    template <class Target>
    void productListWithTarget(const std::shared_ptr<Target>& target,
                               void (Target::*action)(const VelaPushProductList&)) {
        productListWithTarget(VelaPushProductListAction(target, action));
    }

    // The products this device has subscribed to, each with only the
    // notifications it has switched on ("listusersub"). Only a whole list
    // document answers: an error page or a list broken off is no answer.
    void userProductListWithTarget(VelaPushProductListAction action);
    template <class Target>
    void userProductListWithTarget(const std::shared_ptr<Target>& target,
                                   void (Target::*action)(const VelaPushProductList&)) {
        userProductListWithTarget(VelaPushProductListAction(target, action));
    }

    // "createsub". Answers whether the service said "ok".
    bool subscribeToProduct(const VelaPushProduct& product);
    // The service has no request for leaving a product: this switches off
    // every notification of the product, so that none of it reaches the device
    // even when an earlier switching off got lost. Answers whether the
    // service took every one.
    bool unsubscribeToProduct(const VelaPushProduct& product);

    // "addnotification" / "removenotification". Answer whether the service
    // answered 200; callers may ignore it.
    bool addNotification(const VelaPushSubscription& subscription);
    bool removeNotification(const VelaPushSubscription& subscription);

    // The service does not register default notifications yet: these build
    // their request and send nothing. They answer the request they built.
    platform::URLRequest addDefaultNotification();
    platform::URLRequest removeDefaultNotification();

    // The "X-WSSE" header value for this client's credentials, with a new
    // nonce and the current time.
    std::string authenticationHeader() const;
    static std::string authenticationHeaderWithUsername(const std::string& username, const std::string& password);
    // Base64 of the SHA-1 of nonce, created and password, in that order.
    static std::string digestWithPassword(const std::string& password, const std::string& created,
                                          const std::string& nonce);
    // The device's local time of `date`, written "2013-05-01T14:00:00Z". The
    // "Z" is part of the service's format, not a statement about the zone.
    static std::string createdTextForDate(platform::Date date);
    static std::string makeNonce();

    // The signed request for one operation of the service.
    platform::URLRequest requestForType(const std::string& type, const std::map<std::string, std::string>& parameters,
                                        double timeoutInterval = platform::FetchLimits::waitSeconds) const;

private:
    std::map<std::string, std::string> notificationParameters(const VelaPushSubscription& subscription) const;
    bool sendNotificationRequest(const std::string& type, const VelaPushSubscription& subscription);

    std::string _username = "aaaa";
    std::string _password = "zvkqt";
    std::string _phone = "25274610";
    std::string _appId = applicationIdentifier;
    std::string _serviceHost;
    mutable std::mutex _deviceIdMutex;
    std::string _deviceId = placeholderDeviceId;
};
