#pragma once

#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/TargetAction.h"

namespace platform {
class BarButtonItem;
class Toolbar;
}  // namespace platform

// The bottom toolbar of the article and weather screens, at y = 372 (460 on
// screens 568 points high), in the sharing tint: the share button alone
// between flexible spaces, or previous and next around it, or previous and
// next without it.
struct ShareToolbar {
    enum class Layout { SharingOnly, PageNavigation, PageNavigationWithoutSharing };

    std::shared_ptr<platform::Toolbar> toolbar;
    std::shared_ptr<platform::BarButtonItem> shareButton;
    std::shared_ptr<platform::BarButtonItem> leftButton;
    std::shared_ptr<platform::BarButtonItem> rightButton;
    std::shared_ptr<platform::BarButtonItem> space;

    static ShareToolbar make(Layout layout, const platform::Color& tint, platform::TargetAction share,
                             platform::TargetAction goBack, platform::TargetAction goForward);
};
