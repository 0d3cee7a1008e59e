/*
 * Resolves a button's title, title colour, image and background image per control state from maps
 * keyed by state masks, falling back through single states to Normal. Setting a value or changing
 * enabled, selected or highlighted calls refresh, which pushes current values into the title label
 * and image view (each created on first request) and marks layout and display dirty.
 * layoutSubviews then centres the image in the area left by the content insets, shifted by the
 * image insets, and stretches the label over that area less the title insets.
 */
#include "platform/ui/Button.h"

#include "platform/foundation/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform {

Button::Button(Type type) : _type(type) {
    // These four kinds get a fixed 29 by 31 frame; other types keep the default frame.
    if (type == Type::DetailDisclosure || type == Type::InfoLight || type == Type::InfoDark ||
        type == Type::ContactAdd) {
        setFrame(Rect(0, 0, 29, 31));
    }
}

std::shared_ptr<Button> Button::buttonWithType(Type type) { return std::make_shared<Button>(type); }

template <class T>
T Button::forState(const std::map<int, T>& values, int state) {
    // An exact entry for the whole mask wins.
    if (auto found = values.find(state); found != values.end()) {
        return found->second;
    }
    // Without a value of its own, a combined state takes its plainest part's.
    for (int single : {ControlState::Disabled, ControlState::Selected, ControlState::Highlighted}) {
        // Parts are tried in the order disabled, selected, highlighted, so Selected|Highlighted
        // with entries for both uses Selected's.
        if ((state & single) != 0) {
            if (auto found = values.find(single); found != values.end()) {
                return found->second;
            }
        }
    }
    if (auto found = values.find(ControlState::Normal); found != values.end()) {
        return found->second;
    }
    // With no match and no Normal entry, the default value: an empty string or null image.
    return T();
}

void Button::setTitle(const std::string& title, int state) {
    _titles[state] = title;
    refresh();
}

std::string Button::titleForState(int state) const { return forState(_titles, state); }

void Button::setTitleColor(const Color& color, int state) {
    _titleColors[state] = color;
    refresh();
}

std::optional<Color> Button::titleColorForState(int state) const {
    // With no colours set, refresh leaves the label's starting colour alone.
    if (_titleColors.empty()) {
        return std::nullopt;
    }
    // Copying into optionals makes forState's last fallback nullopt rather than a default Color.
    std::map<int, std::optional<Color>> colors(_titleColors.begin(), _titleColors.end());
    return forState(colors, state);
}

void Button::setImage(std::shared_ptr<Image> image, int state) {
    _images[state] = std::move(image);
    refresh();
}

std::shared_ptr<Image> Button::imageForState(int state) const { return forState(_images, state); }

void Button::setBackgroundImage(std::shared_ptr<Image> image, int state) {
    _backgroundImages[state] = std::move(image);
    refresh();
}

std::shared_ptr<Image> Button::backgroundImageForState(int state) const { return forState(_backgroundImages, state); }

std::shared_ptr<Label> Button::titleLabel() {
    // Until requested, refresh and layout skip the label, and sizeThatFits measures with the same
    // bold 15-point font the label starts with.
    if (!_titleLabel) {
        _titleLabel = std::make_shared<Label>();
        _titleLabel->setBackgroundColor(Color::clearColor());
        _titleLabel->setFont(Font::boldSystemFontOfSize(15));
        _titleLabel->setTextAlignment(TextAlignment::Center);
        // RoundedRect buttons start with this RGB colour, all others white; a title colour set for
        // the current state replaces it on refresh.
        _titleLabel->setTextColor(_type == Type::RoundedRect ? Color(0.2, 0.31, 0.52) : Color::whiteColor());
        addSubview(_titleLabel);
        // Fills the new label with the current title right away.
        refresh();
    }
    return _titleLabel;
}

std::shared_ptr<ImageView> Button::imageView() {
    if (!_imageView) {
        _imageView = std::make_shared<ImageView>();
        addSubview(_imageView);
        refresh();
    }
    return _imageView;
}

void Button::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    refresh();
}

void Button::setSelected(bool selected) {
    Control::setSelected(selected);
    refresh();
}

void Button::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    refresh();
}

void Button::refresh() {
    if (_titleLabel) {
        _titleLabel->setText(currentTitle());
        if (auto color = titleColorForState(state())) {
            _titleLabel->setTextColor(*color);
        }
    }
    if (_imageView) {
        _imageView->setImage(currentImage());
    }
    setNeedsLayout();
    setNeedsDisplay();
}

Rect Button::imageRect() const {
    // Example: frame 100 by 40, no insets, a 20 by 20 image lands at (40, 10); an image left inset
    // of 5 gives x 45, a right inset of 5 gives x 35. No image gives an empty rect.
    auto image = currentImage();
    if (!image) {
        return Rect();
    }
    Rect content = Rect(_contentEdgeInsets.left, _contentEdgeInsets.top,
                        frame().width() - _contentEdgeInsets.left - _contentEdgeInsets.right,
                        frame().height() - _contentEdgeInsets.top - _contentEdgeInsets.bottom);
    double x = content.x() + (content.width() - image->width()) / 2;
    double y = content.y() + (content.height() - image->height()) / 2;
    return Rect(x + _imageEdgeInsets.left - _imageEdgeInsets.right, y + _imageEdgeInsets.top - _imageEdgeInsets.bottom,
                image->width(), image->height());
}

void Button::layoutSubviews() {
    if (_imageView) {
        _imageView->setFrame(imageRect());
    }
    if (_titleLabel) {
        Rect bounds = this->bounds();
        // Bounds 100 by 40 with content left 10 and title left 5 give x 15 and width 85.
        _titleLabel->setFrame(Rect(_titleEdgeInsets.left + _contentEdgeInsets.left,
                                   _titleEdgeInsets.top + _contentEdgeInsets.top,
                                   bounds.width() - _titleEdgeInsets.left - _titleEdgeInsets.right -
                                       _contentEdgeInsets.left - _contentEdgeInsets.right,
                                   bounds.height() - _titleEdgeInsets.top - _titleEdgeInsets.bottom -
                                       _contentEdgeInsets.top - _contentEdgeInsets.bottom));
    }
}

// The size argument is ignored. Image and title sit side by side, so widths add and heights take
// the larger; a background image only raises the size to its own; content insets are added last. A
// 20 by 20 image with a title measuring 60 by 18 gives 80 by 20 before insets.
Size Button::sizeThatFits(Size) const {
    double width = 0;
    double height = 0;
    if (auto image = currentImage()) {
        width += image->width();
        height = std::max(height, image->height());
    }
    std::string title = currentTitle();
    if (!title.empty()) {
        // Measures with the label's font once the label exists.
        Font font = _titleLabel ? _titleLabel->font() : Font::boldSystemFontOfSize(15);
        auto layout = TextMeasurement::sizeWithFont(title, font.measurementFont());
        width += layout.width;
        height = std::max(height, layout.height);
    }
    if (auto background = currentBackgroundImage()) {
        width = std::max(width, background->width());
        height = std::max(height, background->height());
    }
    return Size{width + _contentEdgeInsets.left + _contentEdgeInsets.right,
                height + _contentEdgeInsets.top + _contentEdgeInsets.bottom};
}

}  // namespace platform
