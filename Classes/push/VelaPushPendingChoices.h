#pragma once

#include <map>
#include <memory>
#include <optional>

#include "Classes/push/VelaPushSubscription.h"

namespace platform {
class UserDefaults;
}

// The reader's push choices made before the device token arrived. Until then
// the device has no id of its own at the service (every device shares the
// placeholder), so the choices wait here, in the user defaults, and are sent
// under the token's id once it is known. Main thread only.
class VelaPushPendingChoices {
public:
    static constexpr const char* pendingChoicesKey = "pushChoicesAwaitingToken";

    // The standard user defaults when none are given.
    explicit VelaPushPendingChoices(std::shared_ptr<platform::UserDefaults> userDefaults = nullptr);

    // On or off, as the reader last chose; none when not chosen.
    std::optional<bool> choiceFor(const VelaPushSubscription& subscription) const;
    void remember(const VelaPushSubscription& subscription, bool on);
    void forget(const VelaPushSubscription& subscription);

    // Every waiting choice: (productId, subscriptionId) → on.
    std::map<std::pair<std::uint32_t, std::uint32_t>, bool> all() const;
    bool empty() const { return all().empty(); }

private:
    std::shared_ptr<platform::UserDefaults> userDefaults() const;

    std::shared_ptr<platform::UserDefaults> _userDefaults;
};
