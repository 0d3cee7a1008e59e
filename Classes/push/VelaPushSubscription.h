#pragma once

#include <cstdint>
#include <string>

// One notification that a push product offers (a sport's results, say), and
// whether this device receives it.
class VelaPushSubscription {
public:
    VelaPushSubscription() = default;
    VelaPushSubscription(std::uint32_t productId, std::uint32_t subscriptionId, std::string name)
        : productId(productId), subscriptionId(subscriptionId), name(std::move(name)) {}

    std::uint32_t productId = 0;  // the owning product's id
    std::uint32_t subscriptionId = 0;
    std::string name;
    bool isActive = false;  // set by the product list screen

    // "<Subscription id = 7, name = 'Fotball', pid = 2, isActive = 1>"
    std::string description() const;

    // The same notification of the same product, whatever its name or state.
    bool operator==(const VelaPushSubscription& other) const {
        return subscriptionId == other.subscriptionId && productId == other.productId;
    }
};
