#include "platform/foundation/SharedInstances.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::pair<SharedInstances::Stage, std::string>, std::function<void()>> resets;
};

// Never released: registrations happen during static initialisation, and a
// reset may run while the program ends.
Registry& registry() {
    static auto* shared = new Registry;
    return *shared;
}

}  // namespace

bool SharedInstances::registerReset(const std::string& name, Stage stage, std::function<void()> reset) {
    Registry& all = registry();
    std::lock_guard lock(all.mutex);
    std::erase_if(all.resets, [&](const auto& entry) { return entry.first.second == name; });
    all.resets[{stage, name}] = std::move(reset);
    return true;
}

void SharedInstances::resetAll() {
    std::vector<std::function<void()>> resets;
    {
        Registry& all = registry();
        std::lock_guard lock(all.mutex);
        for (const auto& [key, reset] : all.resets) {
            resets.push_back(reset);
        }
    }
    // Outside the lock: a reset may make a shared instance that registers.
    for (const auto& reset : resets) {
        reset();
    }
}

}  // namespace platform
