/*
 * Declares a view showing one picture, plus an optional highlighted picture and animation frames.
 * displayedImage picks among the three, while sizeThatFits reports the plain picture's size
 * whatever size is offered.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class Image;

// A picture on the screen, drawn as the content mode says.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    // Sized to the picture.
    explicit ImageView(std::shared_ptr<Image> image);

    const std::shared_ptr<Image>& image() const { return _image; }
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& highlightedImage() const { return _highlightedImage; }
    void setHighlightedImage(std::shared_ptr<Image> image) { _highlightedImage = std::move(image); }
    bool isHighlighted() const { return _highlighted; }
    // Changing the highlight does not mark the view for redrawing, unlike setImage.
    void setHighlighted(bool highlighted) { _highlighted = highlighted; }
    const std::vector<std::shared_ptr<Image>>& animationImages() const { return _animationImages; }
    void setAnimationImages(std::vector<std::shared_ptr<Image>> images) { _animationImages = std::move(images); }
    // Starting with no frames leaves the view not animating. Frames set afterwards do not start
    // it, so the view needs another startAnimating.
    void startAnimating() { _animating = !_animationImages.empty(); }
    void stopAnimating() { _animating = false; }
    bool isAnimating() const { return _animating; }

    // The picture shown now.
    std::shared_ptr<Image> displayedImage() const;
    Size sizeThatFits(Size size) const override;
    std::string kindName() const override { return "image"; }

private:
    // The picture the view is sized to; the highlighted picture and frames only change what
    // displayedImage returns.
    std::shared_ptr<Image> _image;
    std::shared_ptr<Image> _highlightedImage;
    bool _highlighted = false;
    std::vector<std::shared_ptr<Image>> _animationImages;
    bool _animating = false;
};

}  // namespace platform
