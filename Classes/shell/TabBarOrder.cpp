/*
 * Restores the tab order from the saved array in two passes. The first takes saved identifiers
 * that name a default tab, in saved order and without repeats. The second appends default tabs the
 * saved list never names, and marks the result for saving again.
 */
#include "Classes/shell/TabBarOrder.h"

#include <algorithm>

namespace {
bool contains(const std::vector<std::string>& list, const std::string& identifier) {
    return std::find(list.begin(), list.end(), identifier) != list.end();
}
}  // namespace

TabBarOrder TabBarOrder::restore(const std::vector<std::string>& defaultOrder, const platform::Value& savedOrder) {
    TabBarOrder order;
    if (!savedOrder.isArray() || savedOrder.empty()) {
        order.identifiers = defaultOrder;
        return order;
    }
    std::vector<std::string> saved;
    // Non-string entries are dropped before matching.
    for (const auto& entry : savedOrder.arrayRef()) {
        if (entry.isString()) {
            saved.push_back(entry.stringRef());
        }
    }
    for (const auto& identifier : saved) {
        if (contains(defaultOrder, identifier) && !contains(order.identifiers, identifier)) {
            order.identifiers.push_back(identifier);
        }
    }
    for (const auto& identifier : defaultOrder) {
        // Example: default [a, s, b] and saved [b, x, b] give [b, a, s]: x names no tab, the
        // second b repeats, and a and s are appended. A saved list with no known identifier gives
        // the default order, marked.
        if (!contains(saved, identifier)) {
            order.identifiers.push_back(identifier);
            order.appendedMissingTabs = true;
        }
    }
    return order;
}

platform::Value TabBarOrder::valueOf(const std::vector<std::string>& identifiers) {
    platform::Value value = platform::Value::array();
    for (const auto& identifier : identifiers) {
        value.append(identifier);
    }
    return value;
}
