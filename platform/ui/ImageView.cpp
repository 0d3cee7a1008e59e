/*
 * Holds a picture for a view that takes no touches: each constructor turns user interaction off,
 * so a tap passes to what lies behind it. Setting the plain picture marks the view for redrawing.
 */
#include "platform/ui/ImageView.h"

#include "platform/foundation/Image.h"

namespace platform {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

// A null picture gives an empty frame; otherwise the frame sits at the origin with the picture's
// width and height.
ImageView::ImageView(std::shared_ptr<Image> image)
    : View(image ? Rect(0, 0, image->width(), image->height()) : Rect()), _image(std::move(image)) {
    setUserInteractionEnabled(false);
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    _image = std::move(image);
    setNeedsDisplay();
}

// Highlight wins over animation, which wins over the plain picture; highlighting with no
// highlighted picture falls through.
std::shared_ptr<Image> ImageView::displayedImage() const {
    if (_highlighted && _highlightedImage) {
        return _highlightedImage;
    }
    if (_animating && !_animationImages.empty()) {
        return _animationImages.front();
    }
    return _image;
}

Size ImageView::sizeThatFits(Size) const { return _image ? Size{_image->width(), _image->height()} : Size{}; }

}  // namespace platform
