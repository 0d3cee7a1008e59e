#include "Classes/push/VelaPushProduct.h"

#include <algorithm>

#include "platform/foundation/StringFormat.h"

bool VelaPushProduct::hasActiveSubscriptions() const {
    return std::any_of(
        subscriptions.begin(), subscriptions.end(),
        [](const VelaPushSubscription& subscription) { return subscription.isActive; });
}

std::string VelaPushProduct::description() const {
    return platform::stringWithFormat("<Product id = %d, name = '%@'>", {productId, name});
}
