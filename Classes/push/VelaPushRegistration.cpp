/*
 * Signs the device up to every running push product and each of its notifications once the device
 * token arrives, sending one request at a time on its own queue. The steps are queued per product
 * (subscribe, then its notifications), and before each request the user-defaults lists of
 * subscribed products and settled notifications are checked, so finished work and choices the
 * reader already made are skipped. Each step the service takes is added to those lists. A refused
 * step gives up for the launch; completion sets the registered flag and drops both lists.
 */
#include "Classes/push/VelaPushRegistration.h"

#include <algorithm>
#include <cstdio>

#include "format/Regex.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WeakBind.h"
#include "screens/ChangeNotSavedAlert.h"

// A null client means the default client; a null userDefaults is resolved again on each use by
// userDefaults().
VelaPushRegistration::VelaPushRegistration(std::shared_ptr<VelaPushClient> client,
                                           std::shared_ptr<platform::UserDefaults> userDefaults)
    : _client(client ? std::move(client) : VelaPushClient::defaultClient()),
      _userDefaults(std::move(userDefaults)),
      _queue(std::make_unique<platform::OperationQueue>(platform::OperationQueue::Shutdown::handToMainLoop)) {}

VelaPushRegistration::~VelaPushRegistration() = default;

std::shared_ptr<platform::UserDefaults> VelaPushRegistration::userDefaults() const {
    return _userDefaults ? _userDefaults : platform::UserDefaults::standardUserDefaults();
}

// A space goes before every fourth byte after the first, e.g. bytes ab 01 02 03 04 give "<ab010203
// 04>"; an empty token gives "<>".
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

// Keeps only lowercase hex digits, so "<ab010203 04>" becomes "ab01020304"; uppercase letters are
// dropped too.
std::string VelaPushRegistration::deviceIdFromTokenDescription(std::string_view description) {
    static const format::Regex notHexadecimal = format::Regex::compile("[^0-9a-f]");
    return notHexadecimal.replaceAll(description, "");
}

bool VelaPushRegistration::didRegisterWithDeviceToken(const platform::Data& token, VelaPushProductListAction action) {
    return didRegisterWithDeviceTokenDescription(deviceTokenDescription(token), std::move(action));
}

bool VelaPushRegistration::didRegisterWithDeviceTokenDescription(std::string_view description,
                                                                 VelaPushProductListAction action) {
    // The id is set and the notification posted before the registered check, so screens ask for
    // the device's choices again even when no registration runs.
    _client->setDeviceId(deviceIdFromTokenDescription(description));
    platform::NotificationCenter::defaultCenter().postNotificationName(deviceChoicesChangedNotification);
    _client->addDefaultNotification();
    // False means no product list was requested; true means one is on its way to the action.
    if (isRegisteredForPush()) {
        return false;
    }
    // The weak binding means an answer arriving after this object is gone is dropped.
    if (!action.isSet()) {
        action = VelaPushProductListAction(weak_from_this(), &VelaPushRegistration::registerForPushProducts);
    }
    _client->productListWithTarget(std::move(action));
    return true;
}

void VelaPushRegistration::registerForPushProducts(const VelaPushProductList& products) {
    // Nothing is recorded on an empty list, so isRegisteredForPush stays false and the next token
    // tries again.
    if (!products || products->empty()) {
        platform::Log::line("No push products to register for");
        return;
    }
    // _sending stops a second product list from starting a parallel sequence; _gaveUp holds for
    // the rest of this object's life.
    if (_gaveUp || _sending) {
        platform::Log::line(_gaveUp ? "Push registration gave up for this launch"
                                    : "Push registration already sending");
        return;
    }
    // A product whose time is over is offered no more: nobody is signed up to it.
    for (const VelaPushProduct& product : VelaPushProduct::runningAt(*products, platform::Clock::now())) {
        // A product P with notifications a and b queues: subscribe P, add P/a, add P/b.
        _steps.push_back({product, std::nullopt});
        for (const VelaPushSubscription& subscription : product.subscriptions) {
            _steps.push_back({product, subscription});
        }
    }
    sendNextStep();
}

// What is done is looked up as each request is about to go, so a choice the
// reader made meanwhile is not overruled.
bool VelaPushRegistration::isDone(const Step& step) const {
    return step.subscription ? isNotificationSettled(*step.subscription) : isProductSubscribed(step.product);
}

void VelaPushRegistration::sendNextStep() {
    // When every step is already done, finish runs without any request being sent.
    while (!_steps.empty() && isDone(_steps.front())) {
        _steps.pop_front();
    }
    if (_steps.empty()) {
        finish();
        return;
    }
    // The step is popped before it is answered; the operation holds its own copies of the client
    // and step.
    _sending = true;
    Step step = _steps.front();
    _steps.pop_front();
    _queue->addOperation(
        [client = _client, step] {
            return step.subscription ? client->addNotification(*step.subscription)
                                     : client->subscribeToProduct(step.product);
        },
        platform::bindWeak(weak_from_this(), &VelaPushRegistration::stepAnswered, step));
}

void VelaPushRegistration::stepAnswered(const Step& step, bool taken) {
    // The lists are kept, so the next launch skips what was already taken; the post lets screens
    // re-ask what the service holds.
    if (!taken) {
        _sending = false;
        _gaveUp = true;
        _steps.clear();
        platform::Log::line("Push registration incomplete; it is tried again at the next launch");
        platform::NotificationCenter::defaultCenter().postNotificationName(deviceChoicesChangedNotification);
        return;
    }
    if (step.subscription) {
        rememberInList(settledNotificationsKey, platform::Value(notificationEntry(*step.subscription)));
    } else {
        rememberInList(subscribedProductsKey, platform::Value(step.product.productId));
    }
    sendNextStep();
}

void VelaPushRegistration::finish() {
    _sending = false;
    auto defaults = userDefaults();
    // Any stored value counts as registered (see isRegisteredForPush); the lists are only needed
    // while registering.
    defaults->setBool(true, isRegisteredForPushKey);
    defaults->removeObjectForKey(subscribedProductsKey);
    defaults->removeObjectForKey(settledNotificationsKey);
    platform::NotificationCenter::defaultCenter().postNotificationName(deviceChoicesChangedNotification);
}

void VelaPushRegistration::rememberReaderChoice(const VelaPushSubscription& subscription) {
    // Marking the notification settled keeps the registration from overruling the reader's choice
    // later.
    if (!isRegisteredForPush() && !isNotificationSettled(subscription)) {
        if (!rememberInList(settledNotificationsKey, platform::Value(notificationEntry(subscription)))) {
            ChangeNotSavedAlert::show();
        }
    }
}

// Product 7, subscription 3 gives "7/3".
std::string VelaPushRegistration::notificationEntry(const VelaPushSubscription& subscription) {
    return std::to_string(subscription.productId) + "/" + std::to_string(subscription.subscriptionId);
}

namespace {

// A missing key or any non-array value counts as an empty list.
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

// Appends without checking for duplicates; answers whether the defaults were written out.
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
