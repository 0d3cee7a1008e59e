#pragma once

#include <deque>
#include <optional>
#include <memory>
#include <string>
#include <string_view>

#include "Classes/push/VelaPushClient.h"
#include "Classes/push/VelaPushProduct.h"
#include "Classes/push/VelaPushProductListAction.h"
#include "platform/foundation/Value.h"
#include "screens/SettingsKeys.h"

namespace platform {
class OperationQueue;
class UserDefaults;
}  // namespace platform

// Hands the device token to the push client and, the very first time,
// subscribes the device to every product and every notification. The
// application delegate keeps one and calls it when the platform reports the
// token:
//
//     _pushRegistration->didRegisterWithDeviceToken(token, weak delegate,
//                                                   &velaMorvikAppDelegate::registerForPushProducts);
//     void velaMorvikAppDelegate::registerForPushProducts(const VelaPushProductList& products) {
//         _pushRegistration->registerForPushProducts(products);
//     }
//
// or lets it answer the product list itself (didRegisterWithDeviceToken(token)).
// Lives in a shared_ptr when it answers the product list itself.
class VelaPushRegistration : public std::enable_shared_from_this<VelaPushRegistration> {
public:
    static constexpr const char* isRegisteredForPushKey = SettingsKeys::isRegisteredForPush;
    // Posted when what the service holds for this device may have changed
    // behind a screen's back: the device id became the token's, or a
    // registration has sent its subscriptions.
    static constexpr const char* deviceChoicesChangedNotification = "VelaPushDeviceChoicesChanged";

    // The default client and the standard user defaults when not given.
    explicit VelaPushRegistration(std::shared_ptr<VelaPushClient> client = nullptr,
                                  std::shared_ptr<platform::UserDefaults> userDefaults = nullptr);
    ~VelaPushRegistration();

    // The token as the platform prints it, "<a1b2c3d4 e5f6a7b8 ...>": groups of
    // four bytes in lower-case hexadecimal between angle brackets.
    static std::string deviceTokenDescription(const platform::Data& token);
    // Only the lower-case hexadecimal digits of the printed token.
    static std::string deviceIdFromTokenDescription(std::string_view description);

    // The device token arrived: the client takes it as its device id (posting
    // deviceChoicesChangedNotification) and adds the default notification.
    // Unless the device has registered before, the product list is asked for,
    // answered to `action` (or to this object when none is given). Answers
    // whether the list was asked for.
    bool didRegisterWithDeviceToken(const platform::Data& token, VelaPushProductListAction action = {});
    bool didRegisterWithDeviceTokenDescription(std::string_view description, VelaPushProductListAction action = {});

    // Subscribes to each product in order and switches on each of its
    // notifications; then remembers that the device is registered. The
    // requests go one after another on the registration's own queue, never
    // on the main thread; each answer is applied on the main thread in order.
    // Every request that went through is remembered as it does; at the first
    // one that fails (refused, or no answer within its time-out) the
    // registration gives up until the next launch, which sends only what is
    // left. A missing or empty list changes nothing. Posts
    // deviceChoicesChangedNotification once it has finished or given up.
    void registerForPushProducts(const VelaPushProductList& products);

    // The reader switched `subscription` on or off: a registration that is
    // still unfinished leaves it as the reader set it.
    void rememberReaderChoice(const VelaPushSubscription& subscription);

    bool isRegisteredForPush() const;

    // What an unfinished registration has done: the products subscribed to
    // (their ids) and the notifications settled ("<productId>/<subscriptionId>"),
    // switched on by the registration or chosen by the reader.
    static constexpr const char* subscribedProductsKey = "pushProductsSubscribed";
    static constexpr const char* settledNotificationsKey = "pushNotificationsSettled";

    // State, for the program and tests.
    bool isSending() const { return _sending; }
    bool hasGivenUp() const { return _gaveUp; }

private:
    struct Step {
        VelaPushProduct product;
        std::optional<VelaPushSubscription> subscription;  // none: subscribe to the product
    };

    void sendNextStep();
    bool isDone(const Step& step) const;
    void stepAnswered(const Step& step, bool taken);
    void finish();
    std::shared_ptr<platform::UserDefaults> userDefaults() const;
    bool isProductSubscribed(const VelaPushProduct& product) const;
    bool isNotificationSettled(const VelaPushSubscription& subscription) const;
    // False when the list could not be written to disk.
    bool rememberInList(const char* key, const platform::Value& entry);
    static std::string notificationEntry(const VelaPushSubscription& subscription);

    std::shared_ptr<VelaPushClient> _client;
    std::shared_ptr<platform::UserDefaults> _userDefaults;  // none: the standard ones at each use
    std::unique_ptr<platform::OperationQueue> _queue;
    std::deque<Step> _steps;
    bool _sending = false;
    bool _gaveUp = false;  // for the rest of this launch
};
