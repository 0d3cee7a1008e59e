/*
 * Simulates the location service with one process-wide world: a position, an accuracy, a services
 * switch, an authorization status and a list of managers that have started updating.
 * startUpdatingLocation registers the manager and posts one delivery to the main run loop. After
 * that, the static setters, deliverLocation and failUpdates push fixes or errors to every manager
 * still updating. Each start and stop bumps a generation number, so a posted delivery can tell
 * that its manager has stopped or restarted since it was posted. A reset hook registered with
 * SharedInstances returns the world to its defaults.
 */
#include "platform/ui/LocationManager.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/MainThread.h"
#include "platform/foundation/SharedInstances.h"

namespace platform {

namespace {

// The list holds weak pointers, so being registered never keeps a manager alive.
struct Simulation {
    double latitude = 60.3913;
    double longitude = 5.3221;
    double accuracy = 10;
    bool servicesEnabled = true;
    LocationManager::AuthorizationStatus status = LocationManager::AuthorizationStatus::Authorized;
    std::vector<std::weak_ptr<LocationManager>> updating;
};

// A function-local static, built on first use and shared by every manager.
Simulation& simulation() {
    static Simulation shared;
    return shared;
}

// Expired entries are pruned here. A manager that stopped keeps its entry but is skipped, and the
// strong pointers returned keep each manager alive while it is called back.
std::vector<std::shared_ptr<LocationManager>> updatingManagers() {
    std::vector<std::shared_ptr<LocationManager>> managers;
    auto& list = simulation().updating;
    std::erase_if(list, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : list) {
        if (auto manager = weak.lock(); manager && manager->isUpdatingLocation()) {
            managers.push_back(manager);
        }
    }
    return managers;
}

Location currentFix(double desiredAccuracy) {
    const Simulation& world = simulation();
    // The reported accuracy is the larger of the world's and the desired one. For example, world
    // 10 with desired 100 gives 100, and desired AccuracyBest (-1) gives 10.
    return Location{world.latitude, world.longitude, std::max(world.accuracy, desiredAccuracy), Clock::now()};
}

}  // namespace

LocationManager::LocationManager() = default;

LocationManager::~LocationManager() = default;

bool LocationManager::locationServicesEnabled() { return simulation().servicesEnabled; }

LocationManager::AuthorizationStatus LocationManager::authorizationStatus() { return simulation().status; }

// NotDetermined counts as allowed here; only Denied, Restricted or services off block a fix.
bool LocationManager::mayLocate() const {
    auto status = simulation().status;
    return simulation().servicesEnabled && status != AuthorizationStatus::Denied &&
           status != AuthorizationStatus::Restricted;
}

void LocationManager::startUpdatingLocation() {
    MainThread::check("LocationManager::startUpdatingLocation");
    // A second start while updating posts nothing more.
    if (_updating) {
        return;
    }
    _updating = true;
    // Bumping the generation voids any delivery posted by an earlier start.
    ++_generation;
    auto& list = simulation().updating;
    // Drops this manager's old entry, so it appears in the list at most once.
    std::erase_if(list, [this](const auto& weak) { return weak.expired() || weak.lock().get() == this; });
    list.push_back(sharedAs<LocationManager>());
    startDelivery();
}

void LocationManager::startDelivery() {
    std::weak_ptr<LocationManager> weak = sharedAs<LocationManager>();
    int generation = _generation;
    // The fix arrives on a later turn of the main run loop, never inside startUpdatingLocation
    // itself.
    RunLoop::main().post([weak, generation] {
        auto manager = weak.lock();
        // Suppose start (generation 1), stop (2) and start (3) all happen before the loop runs.
        // The first post sees 1 ≠ 3 and returns, so only the second one delivers.
        if (!manager || !manager->_updating || manager->_generation != generation) {
            return;
        }
        // The first delivery turns NotDetermined into Authorized, but only while services are on.
        if (simulation().status == AuthorizationStatus::NotDetermined && simulation().servicesEnabled) {
            simulation().status = AuthorizationStatus::Authorized;  // the reader allows it when asked
        }
        if (manager->mayLocate()) {
            manager->deliverNow(currentFix(manager->_desiredAccuracy));
        } else {
            manager->failNow(DeniedError);
        }
    });
}

void LocationManager::stopUpdatingLocation() {
    MainThread::check("LocationManager::stopUpdatingLocation");
    _updating = false;
    // The bump makes a pending delivery return without calling the delegate.
    ++_generation;
}

void LocationManager::deliverNow(const Location& location) {
    // Holds the manager alive in case the delegate drops the last reference during its callback.
    auto keep = sharedAs<LocationManager>();
    // The delegate gets the previous fix, which is empty on a manager's first delivery.
    std::optional<Location> old = _location;
    _location = location;
    if (auto delegate = _delegate.lock()) {
        delegate->didUpdateToLocation(*this, location, old);
    }
}

void LocationManager::failNow(int code) {
    auto keep = sharedAs<LocationManager>();
    static const char* descriptions[] = {"The location is unknown.", "The user denied access to the location.",
                                         "The network is unavailable."};
    // Codes 0 to 2 index the table; any other code, such as 5, gets the generic text.
    std::string description = code >= 0 && code <= 2 ? descriptions[code] : "The location service failed.";
    if (auto delegate = _delegate.lock()) {
        delegate->didFailWithError(*this, Error(ErrorDomain, code, description));
    }
}

void LocationManager::setSimulatedPosition(double latitude, double longitude, double accuracy) {
    Simulation& world = simulation();
    world.latitude = latitude;
    world.longitude = longitude;
    world.accuracy = accuracy;
    // Each allowed manager gets a fix at its own desired accuracy; managers that may not locate
    // hear nothing, not even a failure.
    for (const auto& manager : updatingManagers()) {
        if (manager->mayLocate()) {
            manager->deliverNow(currentFix(manager->_desiredAccuracy));
        }
    }
}

void LocationManager::setLocationServicesEnabled(bool enabled) { simulation().servicesEnabled = enabled; }

void LocationManager::setAuthorizationStatus(AuthorizationStatus status) { simulation().status = status; }

void LocationManager::deliverLocation(const Location& location) {
    for (const auto& manager : updatingManagers()) {
        // The given fix is handed over as it is, with no permission or accuracy check.
        manager->deliverNow(location);
    }
}

void LocationManager::failUpdates(int code) {
    for (const auto& manager : updatingManagers()) {
        // Failing does not stop a manager, so it still receives later fixes.
        manager->failNow(code);
    }
}

void LocationManager::resetSimulation() {
    Simulation& world = simulation();
    // Replacing the world also empties the updating list. Managers started before the reset keep
    // their flag but miss broadcast fixes until they start again.
    world = Simulation{};
}

namespace {
[[maybe_unused]] const bool resetRegistered = SharedInstances::registerReset(
    "LocationManager", SharedInstances::Stage::hardware, [] { LocationManager::resetSimulation(); });
}  // namespace

}  // namespace platform
