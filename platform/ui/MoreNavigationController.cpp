/*
 * Passes every change of the More tab's navigation stack on to its tab bar controller, while that
 * controller still exists.
 */
#include "platform/ui/MoreNavigationController.h"

#include "platform/ui/TabBarController.h"

namespace platform {

void MoreNavigationController::stackDidChange() {
    if (auto tabs = _tabBarController.lock()) {
        tabs->moreStackDidChange();
    }
}

}  // namespace platform
