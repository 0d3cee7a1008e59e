#include "platform/ui/PresentedAlerts.h"

#include <algorithm>

#include "platform/ui/View.h"
#include "platform/foundation/SharedInstances.h"

namespace platform {

namespace {
std::vector<std::shared_ptr<View>>& shown() {
    static std::vector<std::shared_ptr<View>> views;
    return views;
}
}  // namespace

std::vector<std::shared_ptr<View>> PresentedAlerts::all() { return shown(); }

void PresentedAlerts::add(const std::shared_ptr<View>& alertOrSheet) {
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
}

bool PresentedAlerts::contains(const View* alertOrSheet) {
    const auto& views = shown();
    return std::any_of(views.begin(), views.end(),
                       [&](const std::shared_ptr<View>& view) { return view.get() == alertOrSheet; });
}

void PresentedAlerts::clear() {
    auto views = std::move(shown());
    shown().clear();
}

namespace {
[[maybe_unused]] const bool resetRegistered = SharedInstances::registerReset(
    "PresentedAlerts", SharedInstances::Stage::shown, [] { PresentedAlerts::clear(); });
}  // namespace

}  // namespace platform
