#include "Classes/push/VelaPushRegistration.h"

#include <algorithm>
#include <cstdio>

#include "format/Regex.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "screens/ChangeNotSavedAlert.h"

VelaPushRegistration::VelaPushRegistration(std::shared_ptr<VelaPushClient> client,
                                           std::shared_ptr<platform::UserDefaults> userDefaults)
    : _client(client ? std::move(client) : VelaPushClient::defaultClient()), _userDefaults(std::move(userDefaults)) {}

std::shared_ptr<platform::UserDefaults> VelaPushRegistration::userDefaults() const {
    return _userDefaults ? _userDefaults : platform::UserDefaults::standardUserDefaults();
}

std::string VelaPushRegistration::deviceTokenDescription(const platform::Data& token) {
    std::string text = "<";
    char digits[3];
    for (std::size_t index = 0; index < token.size(); ++index) {
        if (index > 0 && index % 4 == 0) {
            text += ' ';
        }
        std::snprintf(digits, sizeof digits, "%02x", token[index]);
        text += digits;
    }
    return text + ">";
}

std::string VelaPushRegistration::deviceIdFromTokenDescription(std::string_view description) {
    static const format::Regex notHexadecimal = format::Regex::compile("[^0-9a-f]");
    return notHexadecimal.replaceAll(description, "");
}

bool VelaPushRegistration::didRegisterWithDeviceToken(const platform::Data& token, VelaPushProductListAction action) {
    return didRegisterWithDeviceTokenDescription(deviceTokenDescription(token), std::move(action));
}

bool VelaPushRegistration::didRegisterWithDeviceTokenDescription(std::string_view description,
                                                                 VelaPushProductListAction action) {
    _client->setDeviceId(deviceIdFromTokenDescription(description));
    platform::NotificationCenter::defaultCenter().postNotificationName(deviceChoicesChangedNotification);
    _client->addDefaultNotification();
    if (isRegisteredForPush()) {
        return false;
    }
    if (!action.isSet()) {
        action = VelaPushProductListAction(weak_from_this(), &VelaPushRegistration::registerForPushProducts);
    }
    _client->productListWithTarget(std::move(action));
    return true;
}

void VelaPushRegistration::registerForPushProducts(const VelaPushProductList& products) {
    if (!products || products->empty()) {
        platform::Log::line("No push products to register for");
        return;
    }
    bool everythingTaken = true;
    // A product whose time is over is offered no more: nobody is signed up to it.
    for (const VelaPushProduct& product : VelaPushProduct::runningAt(*products, platform::Clock::now())) {
        if (!isProductSubscribed(product)) {
            if (_client->subscribeToProduct(product)) {
                rememberInList(subscribedProductsKey, platform::Value(product.productId));
            } else {
                everythingTaken = false;
            }
        }
        for (const VelaPushSubscription& subscription : product.subscriptions) {
            if (isNotificationSettled(subscription)) {
                continue;
            }
            if (_client->addNotification(subscription)) {
                rememberInList(settledNotificationsKey, platform::Value(notificationEntry(subscription)));
            } else {
                everythingTaken = false;
            }
        }
    }
    if (everythingTaken) {
        auto defaults = userDefaults();
        defaults->setBool(true, isRegisteredForPushKey);
        defaults->removeObjectForKey(subscribedProductsKey);
        defaults->removeObjectForKey(settledNotificationsKey);
    } else {
        platform::Log::line("Push registration incomplete; it is tried again at the next launch");
    }
    platform::NotificationCenter::defaultCenter().postNotificationName(deviceChoicesChangedNotification);
}

void VelaPushRegistration::rememberReaderChoice(const VelaPushSubscription& subscription) {
    if (!isRegisteredForPush() && !isNotificationSettled(subscription)) {
        if (!rememberInList(settledNotificationsKey, platform::Value(notificationEntry(subscription)))) {
            ChangeNotSavedAlert::show();
        }
    }
}

std::string VelaPushRegistration::notificationEntry(const VelaPushSubscription& subscription) {
    return std::to_string(subscription.productId) + "/" + std::to_string(subscription.subscriptionId);
}

namespace {

bool listHolds(const platform::Value& list, const platform::Value& entry) {
    if (!list.isArray()) {
        return false;
    }
    const auto& items = list.arrayRef();
    return std::find(items.begin(), items.end(), entry) != items.end();
}

}  // namespace

bool VelaPushRegistration::isProductSubscribed(const VelaPushProduct& product) const {
    return listHolds(userDefaults()->arrayForKey(subscribedProductsKey), platform::Value(product.productId));
}

bool VelaPushRegistration::isNotificationSettled(const VelaPushSubscription& subscription) const {
    return listHolds(userDefaults()->arrayForKey(settledNotificationsKey),
                     platform::Value(notificationEntry(subscription)));
}

bool VelaPushRegistration::rememberInList(const char* key, const platform::Value& entry) {
    auto defaults = userDefaults();
    platform::Value list = defaults->arrayForKey(key);
    if (!list.isArray()) {
        list = platform::Value::array();
    }
    list.append(entry);
    defaults->setObject(list, key);
    return defaults->synchronize();
}

bool VelaPushRegistration::isRegisteredForPush() const {
    return !userDefaults()->objectForKey(isRegisteredForPushKey).isNone();
}
