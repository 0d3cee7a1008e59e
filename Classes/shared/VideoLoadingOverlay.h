#pragma once

#include <memory>
#include <string>

#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TargetAction.h"

namespace platform {
class ActivityIndicatorView;
class Button;
}  // namespace platform

// What covers the movie player while its stream loads: a full-screen picture
// with a dark rounded box (tag 1) holding a white spinner and a "Tap to
// cancel" button. Picture and box follow the device's orientation and the
// screen's height:
//
//   portrait   "laster-video-568h.png" (568 high) or "laster-video-640x960.png", box at (85, 165)
//   landscape  "laster-video-568w.png" (568 high) or "laster-video-960x640.png", box at (165, 85)
class VideoLoadingOverlay : public platform::ImageView {
public:
    static constexpr int boxTag = 1;
    static constexpr double boxSide = 150;

    explicit VideoLoadingOverlay(platform::TargetAction cancelAction);

    // Chooses the picture and places the box for a device held this way on a
    // screen this high. Orientations that are neither portrait nor landscape
    // (lying flat) keep the layout as it is.
    void layoutForOrientation(platform::DeviceOrientation orientation, double screenHeight);
    bool isLaidOutForLandscape() const { return _landscape; }

    static std::string imageNameFor(bool landscape, double screenHeight);

    const std::shared_ptr<platform::View>& box() const { return _box; }
    const std::shared_ptr<platform::ActivityIndicatorView>& spinner() const { return _spinner; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return _cancelButton; }

private:
    void apply(bool landscape, double screenHeight);

    std::shared_ptr<platform::View> _box;
    std::shared_ptr<platform::ActivityIndicatorView> _spinner;
    std::shared_ptr<platform::Button> _cancelButton;
    bool _landscape = false;
};
