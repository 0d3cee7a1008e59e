#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

// A named notification: who sent it (not owned) and its user information.
struct Notification {
    std::string name;
    std::weak_ptr<void> object;
    Value userInfo;
};

// Named notifications on the main thread. Observers are held weakly: an
// observer that has gone is skipped and forgotten.
class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    using Handler = std::function<void(const Notification&)>;

    // Calls `handler` for every notification named `name` (all names when
    // empty) while `observer` lives. `sender`, when given, limits it to
    // notifications from that object.
    void addObserver(const std::shared_ptr<void>& observer, const std::string& name, Handler handler,
                     const std::shared_ptr<void>& sender = nullptr);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name);

    void postNotification(const Notification& notification);
    void postNotificationName(const std::string& name, const std::shared_ptr<void>& object = nullptr,
                              const Value& userInfo = {});

private:
    struct Observation {
        std::weak_ptr<void> observer;
        const void* observerAddress;
        std::string name;
        std::weak_ptr<void> sender;
        bool hasSender;
        Handler handler;
    };
    std::vector<Observation> _observations;
};

}  // namespace platform
