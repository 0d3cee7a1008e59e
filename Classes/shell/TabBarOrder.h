#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Value.h"

// The order of the tabs from the one the reader saved ("tabBarOrder": the
// tabs' identifiers). Saved identifiers that name no tab are skipped, and
// each tab comes once; tabs the saved order does not name (new since it was
// saved) follow in their default order, and the result must then be saved
// again.
struct TabBarOrder {
    std::vector<std::string> identifiers;
    bool appendedMissingTabs = false;

    // No saved order (or an empty one, or no array) gives the default order.
    static TabBarOrder restore(const std::vector<std::string>& defaultOrder, const platform::Value& savedOrder);

    static platform::Value valueOf(const std::vector<std::string>& identifiers);
};
