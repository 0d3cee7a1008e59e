/*
 * Small helpers on push products: whether any notification is on, a text form for logs, and the
 * filter that drops products whose expiry has passed.
 */
#include "Classes/push/VelaPushProduct.h"

#include <algorithm>
#include <iterator>

#include "platform/foundation/StringFormat.h"

bool VelaPushProduct::hasActiveSubscriptions() const {
    return std::any_of(subscriptions.begin(), subscriptions.end(),
                       [](const VelaPushSubscription& subscription) { return subscription.isActive; });
}

std::string VelaPushProduct::description() const {
    return platform::stringWithFormat("<Product id = %d, name = '%@'>", {productId, name});
}

std::vector<VelaPushProduct> VelaPushProduct::runningAt(const std::vector<VelaPushProduct>& products,
                                                        platform::Date now) {
    std::vector<VelaPushProduct> running;
    // An expiry equal to now counts as over. Products without an expiry always stay, and the input
    // order is kept.
    std::copy_if(products.begin(), products.end(), std::back_inserter(running),
                 [now](const VelaPushProduct& product) { return !product.hasExpiredAt(now); });
    return running;
}
