/*
 * Keeps a process-wide count per cache name, so the names the live screens show can be read from
 * any thread. Each Hold adds one to each of its names when it is built and takes it away when it
 * is destroyed or assigned over. A name stays listed until every hold naming it has let go. One
 * mutex guards the counts.
 */
#include "Classes/frontpage/ShownDocuments.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

struct HeldNames {
    std::mutex mutex;
    std::map<std::string, int> counts;
};

HeldNames& heldNames() {
    // This is a function-local static, so it is built on first use and that first use is
    // thread-safe.
    static HeldNames held;
    return held;
}

}  // namespace

ShownDocuments::Hold::Hold(std::vector<std::string> names) : _names(std::move(names)) {
    HeldNames& held = heldNames();
    std::lock_guard lock(held.mutex);
    for (const std::string& name : _names) {
        // A name listed twice in one hold counts twice, and release takes away both.
        ++held.counts[name];
    }
}

ShownDocuments::Hold::~Hold() { release(); }

// The moved-from hold is left empty, so its destructor releases nothing.
ShownDocuments::Hold::Hold(Hold&& other) noexcept : _names(std::exchange(other._names, {})) {}

ShownDocuments::Hold& ShownDocuments::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        release();
        _names = std::exchange(other._names, {});
    }
    return *this;
}

void ShownDocuments::Hold::release() {
    if (_names.empty()) {
        return;
    }
    HeldNames& held = heldNames();
    std::lock_guard lock(held.mutex);
    for (const std::string& name : _names) {
        auto found = held.counts.find(name);
        // A name is erased when its count reaches zero. With two screens holding "a", the first
        // release leaves 1 and the second erases it.
        if (found != held.counts.end() && --found->second <= 0) {
            held.counts.erase(found);
        }
    }
    _names.clear();
}

std::set<std::string> ShownDocuments::names() {
    HeldNames& held = heldNames();
    std::lock_guard lock(held.mutex);
    std::set<std::string> names;
    // The map's keys are already sorted and unique, and the copy made under the lock is a snapshot
    // that later holds do not change.
    for (const auto& [name, count] : held.counts) {
        names.insert(name);
    }
    return names;
}
