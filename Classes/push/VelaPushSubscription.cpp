/*
 * Formats a subscription for logs, printing isActive as 1 or 0 and the name between quotes.
 */
#include "Classes/push/VelaPushSubscription.h"

#include "platform/foundation/StringFormat.h"

std::string VelaPushSubscription::description() const {
    return platform::stringWithFormat("<Subscription id = %d, name = '%@', pid = %d, isActive = %d>",
                                      {subscriptionId, name, productId, isActive ? 1 : 0});
}
