/*
 * Declares a control that keeps a title, title colour, picture and background picture for each
 * control state, in maps keyed by that state's bitmask. The current* accessors pass
 * Control::state() to the per-state lookups, so changing the enabled, selected or highlighted
 * flags changes what they return. Three sets of edge insets feed layout, and a title label and a
 * picture view show the current values.
 */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/Control.h"

namespace platform {

// Declared by name only, because the header holds these types through shared_ptr alone.
class Image;
class ImageView;
class Label;

// A button with a title, a picture and a background picture per state; the
// normal state's stands in for states that have none.
class Button : public Control {
public:
    // Fixed at construction; buttonType only reads it back.
    enum class Type { Custom, RoundedRect, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

    explicit Button(Type type = Type::Custom);
    static std::shared_ptr<Button> buttonWithType(Type type);

    Type buttonType() const { return _type; }

    void setTitle(const std::string& title, int state);
    // The state is a combined bitmask, so highlighted plus selected is key 1|4 = 5, which is
    // distinct from key 1 and key 4.
    std::string titleForState(int state) const;
    std::string currentTitle() const { return titleForState(this->state()); }
    void setTitleColor(const Color& color, int state);
    // Returns no value when no colour applies to the state, so callers can keep their own default.
    std::optional<Color> titleColorForState(int state) const;
    void setImage(std::shared_ptr<Image> image, int state);
    std::shared_ptr<Image> imageForState(int state) const;
    std::shared_ptr<Image> currentImage() const { return imageForState(state()); }
    void setBackgroundImage(std::shared_ptr<Image> image, int state);
    std::shared_ptr<Image> backgroundImageForState(int state) const;
    std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    EdgeInsets imageEdgeInsets() const { return _imageEdgeInsets; }
    void setImageEdgeInsets(EdgeInsets insets) { _imageEdgeInsets = insets; }
    EdgeInsets titleEdgeInsets() const { return _titleEdgeInsets; }
    void setTitleEdgeInsets(EdgeInsets insets) { _titleEdgeInsets = insets; }
    EdgeInsets contentEdgeInsets() const { return _contentEdgeInsets; }
    void setContentEdgeInsets(EdgeInsets insets) { _contentEdgeInsets = insets; }
    bool showsTouchWhenHighlighted() const { return _showsTouchWhenHighlighted; }
    void setShowsTouchWhenHighlighted(bool shows) { _showsTouchWhenHighlighted = shows; }

    // The label and picture view that show the current title and picture.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();

    // Where the picture sits: centred, then moved by the image insets.
    Rect imageRect() const;

    // These three are overridden because each one changes state(), and state() selects the title,
    // colour and pictures that are shown.
    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    std::string kindName() const override { return "button"; }

private:
    // Shared lookup for all four per-state maps.
    template <class T>
    static T forState(const std::map<int, T>& values, int state);
    void refresh();

    Type _type;
    // Keyed by ControlState bitmask values, with ControlState::Normal (0) as the key for the plain
    // state.
    std::map<int, std::string> _titles;
    std::map<int, Color> _titleColors;
    std::map<int, std::shared_ptr<Image>> _images;
    std::map<int, std::shared_ptr<Image>> _backgroundImages;
    EdgeInsets _imageEdgeInsets;
    EdgeInsets _titleEdgeInsets;
    EdgeInsets _contentEdgeInsets;
    // Starts off, so a highlighted button shows no touch glow until this is set.
    bool _showsTouchWhenHighlighted = false;
    std::shared_ptr<Label> _titleLabel;
    std::shared_ptr<ImageView> _imageView;
};

}  // namespace platform
