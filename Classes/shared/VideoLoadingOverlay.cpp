/*
 * Assembles the loading overlay once and then re-lays it out on demand. The constructor builds the
 * box, spinner and cancel button. Every layout change goes through apply, which records the
 * orientation chosen, picks the picture by orientation and screen height, and sizes the overlay
 * and the box together. layoutForOrientation only decides which orientation apply gets.
 */
#include "Classes/shared/VideoLoadingOverlay.h"

#include "platform/foundation/Image.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {

// Screens at least this high count as tall and are laid out 568 long; anything lower is laid out
// 480 long.
constexpr double tallScreenHeight = 568;

bool isLandscape(DeviceOrientation orientation) {
    return orientation == DeviceOrientation::LandscapeLeft || orientation == DeviceOrientation::LandscapeRight;
}

bool isPortrait(DeviceOrientation orientation) {
    return orientation == DeviceOrientation::Portrait || orientation == DeviceOrientation::PortraitUpsideDown;
}

}  // namespace

VideoLoadingOverlay::VideoLoadingOverlay(TargetAction cancelAction) {
    setUserInteractionEnabled(true);

    _box = std::make_shared<View>(Rect(0, 0, boxSide, boxSide));
    _box->setTag(boxTag);
    _box->setCornerRadius(10);
    _box->setBackgroundColor(Color::colorWithWhite(1.0 / 3.0, 1));
    _box->setAlpha(0.8);

    _spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::White);
    _spinner->setFrame(Rect(62, 40, 25, 25));
    _spinner->startAnimating();
    _box->addSubview(_spinner);

    _cancelButton = Button::buttonWithType(Button::Type::Custom);
    _cancelButton->setFrame(Rect(0, 50, boxSide, 100));
    _cancelButton->setTitle(localizedString("Tap to cancel"), ControlState::Normal);
    _cancelButton->setTitleColor(Color::whiteColor(), ControlState::Normal);
    _cancelButton->titleLabel()->setFont(Font::boldSystemFontOfSize(12));
    _cancelButton->addTarget(std::move(cancelAction), ControlEvents::TouchUpInside);
    _box->addSubview(_cancelButton);

    addSubview(_box);
    // Starts in portrait for a tall screen, so a picture and a box frame are set before any
    // orientation is reported.
    apply(false, tallScreenHeight);
}

std::string VideoLoadingOverlay::imageNameFor(bool landscape, double screenHeight) {
    bool tall = screenHeight >= tallScreenHeight;
    if (landscape) {
        return tall ? "laster-video-568w.png" : "laster-video-960x640.png";
    }
    return tall ? "laster-video-568h.png" : "laster-video-640x960.png";
}

void VideoLoadingOverlay::layoutForOrientation(DeviceOrientation orientation, double screenHeight) {
    if (isLandscape(orientation)) {
        apply(true, screenHeight);
    } else if (isPortrait(orientation) || !image()) {
        apply(false, screenHeight);
    } else {
        apply(_landscape, screenHeight);
    }
}

void VideoLoadingOverlay::apply(bool landscape, double screenHeight) {
    _landscape = landscape;
    // Example: a 667-high screen is tall and gets 568, a 480-high one gets 480, so a landscape
    // overlay is 568×320 or 480×320.
    double longSide = screenHeight >= tallScreenHeight ? tallScreenHeight : 480;
    setImage(Image::named(imageNameFor(landscape, screenHeight)));
    setFrame(landscape ? Rect(0, 0, longSide, 320) : Rect(0, 0, 320, longSide));
    // In a portrait overlay 320 wide, x 85 centres the 150-wide box ((320 − 150) / 2 = 85); in
    // landscape the 320 is the height, so y 85 centres it instead.
    _box->setFrame(landscape ? Rect(165, 85, boxSide, boxSide) : Rect(85, 165, boxSide, boxSide));
}
