/*
 * Keeps a flat list of observations, each holding its observer and optional sender weakly plus the
 * observer's raw address, which removal matches on. Posting first forgets observations whose
 * observer has expired. It then walks a copy, so handlers may add or remove observers mid-post,
 * and filters by name (empty matches every name) and by sender. No lock is taken anywhere.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const std::shared_ptr<void>& observer, const std::string& name, Handler handler,
                                     const std::shared_ptr<void>& sender) {
    // hasSender is kept apart from the weak pointer: once a given sender has gone, its lock() is
    // null, so the entry then matches only notifications whose object is absent or gone too.
    _observations.push_back({observer, observer.get(), name, sender, sender != nullptr, std::move(handler)});
}

void NotificationCenter::removeObserver(const void* observer) {
    std::erase_if(_observations, [observer](const Observation& entry) { return entry.observerAddress == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    std::erase_if(_observations,
                  [&](const Observation& entry) { return entry.observerAddress == observer && entry.name == name; });
}

void NotificationCenter::postNotification(const Notification& notification) {
    std::erase_if(_observations, [](const Observation& entry) { return entry.observer.expired(); });
    // Handlers may add or remove observers: work on a snapshot.
    std::vector<Observation> snapshot = _observations;
    // An object that has gone locks to null, which matches only entries without a sender or with
    // an expired one.
    auto object = notification.object.lock();
    for (const auto& entry : snapshot) {
        if (!entry.name.empty() && entry.name != notification.name) {
            continue;
        }
        if (entry.hasSender && entry.sender.lock() != object) {
            continue;
        }
        // The observer is locked and held for the handler call, so it stays alive while its
        // handler runs.
        auto observer = entry.observer.lock();
        if (observer) {
            entry.handler(notification);
        }
    }
}

void NotificationCenter::postNotificationName(const std::string& name, const std::shared_ptr<void>& object,
                                              const Value& userInfo) {
    postNotification({name, object, userInfo});
}

}  // namespace platform
