/*
 * Keeps two process-wide lists that own their views: alerts and sheets on screen, and alerts
 * waiting to be shown, oldest first in both. Adding skips null and repeats, remove searches both
 * lists, and takeFirstWaiting hands waiting alerts back in the order added. clear empties both and
 * is run by SharedInstances at its shown stage.
 */
#include "platform/ui/PresentedAlerts.h"

#include <algorithm>

#include "platform/ui/View.h"
#include "platform/foundation/SharedInstances.h"

namespace platform {

namespace {
// Function-local statics are built on first use, so a call made during another file's static setup
// still finds the lists ready.
std::vector<std::shared_ptr<View>>& shown() {
    static std::vector<std::shared_ptr<View>> views;
    return views;
}
std::vector<std::shared_ptr<View>>& waitingViews() {
    static std::vector<std::shared_ptr<View>> views;
    return views;
}
}  // namespace

// Returns a copy, so a caller may show or dismiss alerts while iterating over it.
std::vector<std::shared_ptr<View>> PresentedAlerts::all() { return shown(); }

void PresentedAlerts::add(const std::shared_ptr<View>& alertOrSheet) {
    // A view already on screen is not added twice; the waiting list is not consulted here.
    if (alertOrSheet && !contains(alertOrSheet.get())) {
        shown().push_back(alertOrSheet);
    }
}

void PresentedAlerts::remove(const View* alertOrSheet) {
    auto& views = shown();
    auto position = std::find_if(views.begin(), views.end(),
                                 [&](const std::shared_ptr<View>& view) { return view.get() == alertOrSheet; });
    if (position != views.end()) {
        auto keep = *position;  // released after the list no longer names it
        views.erase(position);
    }
    auto& waitingOnes = waitingViews();
    auto waitingPosition = std::find_if(waitingOnes.begin(), waitingOnes.end(),
                                        [&](const std::shared_ptr<View>& view) { return view.get() == alertOrSheet; });
    if (waitingPosition != waitingOnes.end()) {
        auto keep = *waitingPosition;
        waitingOnes.erase(waitingPosition);
    }
}

bool PresentedAlerts::contains(const View* alertOrSheet) {
    const auto& views = shown();
    return std::any_of(views.begin(), views.end(),
                       [&](const std::shared_ptr<View>& view) { return view.get() == alertOrSheet; });
}

void PresentedAlerts::addWaiting(const std::shared_ptr<View>& alert) {
    auto& views = waitingViews();
    if (alert && std::find(views.begin(), views.end(), alert) == views.end()) {
        views.push_back(alert);
    }
}

const std::vector<std::shared_ptr<View>>& PresentedAlerts::waiting() { return waitingViews(); }

std::shared_ptr<View> PresentedAlerts::takeFirstWaiting() {
    auto& views = waitingViews();
    if (views.empty()) {
        return nullptr;
    }
    auto first = views.front();
    views.erase(views.begin());
    return first;
}

void PresentedAlerts::clear() {
    // Both lists are moved into locals and cleared first, so the views are released only as this
    // returns, when a destructor calling back into this class finds both lists empty; clear()
    // leaves each moved-from vector certainly empty.
    auto views = std::move(shown());
    shown().clear();
    auto waitingOnes = std::move(waitingViews());
    waitingViews().clear();
}

namespace {
[[maybe_unused]] const bool resetRegistered = SharedInstances::registerReset(
    "PresentedAlerts", SharedInstances::Stage::shown, [] { PresentedAlerts::clear(); });
}  // namespace

}  // namespace platform
