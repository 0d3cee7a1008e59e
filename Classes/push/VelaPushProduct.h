#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Classes/push/VelaPushSubscription.h"
#include "platform/foundation/Date.h"

// A push product (breaking news, a sport) with the notifications it offers.
class VelaPushProduct {
public:
    VelaPushProduct() = default;
    VelaPushProduct(std::uint32_t productId, std::string name) : productId(productId), name(std::move(name)) {}

    std::uint32_t productId = 0;
    std::string name;
    std::vector<VelaPushSubscription> subscriptions;
    bool isActive = false;  // set by the product list screen
    std::optional<platform::Date> expires;

    // Whether any of its notifications is switched on.
    bool hasActiveSubscriptions() const;

    // Whether its time is over at `now`: it has an expiry and that has come.
    // A product without one (or with one that could not be read) never ends.
    bool hasExpiredAt(platform::Date now) const { return expires && *expires <= now; }

    // The products of `products` still running at `now`, in their order.
    static std::vector<VelaPushProduct> runningAt(const std::vector<VelaPushProduct>& products, platform::Date now);

    // "<Product id = 2, name = 'Sport'>"
    std::string description() const;

    // The same product, whatever its name, notifications or state.
    bool operator==(const VelaPushProduct& other) const { return productId == other.productId; }
};

// What a product list request answers: the products, or none when the answer
// was no document at all.
using VelaPushProductList = std::optional<std::vector<VelaPushProduct>>;
