#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/BarStyle.h"
#include "platform/ui/View.h"

namespace platform {

class BarButtonItem;
class Image;

// A bar of buttons. Items' custom views become subviews, laid out from left to
// right with flexible spaces sharing what is left.
class Toolbar : public View {
public:
    Toolbar();
    explicit Toolbar(const Rect& frame);

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return _items; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    BarStyle barStyle() const { return _barStyle; }
    void setBarStyle(BarStyle style) { _barStyle = style; }
    const std::optional<Color>& tintColor() const { return _tintColor; }
    void setTintColor(const Color& color) { _tintColor = color; }
    bool isTranslucent() const { return _translucent; }
    void setTranslucent(bool translucent) { _translucent = translucent; }
    void setBackgroundImage(std::shared_ptr<Image> image, BarMetrics metrics) { _backgroundImages[metrics] = image; }
    std::shared_ptr<Image> backgroundImageForBarMetrics(BarMetrics metrics) const;

    // Where each item sits, in the toolbar's coordinates.
    Rect frameOfItem(std::size_t index) const;
    void layoutSubviews() override;
    std::string kindName() const override { return "toolbar"; }

private:
    std::vector<Rect> itemFrames() const;

    std::vector<std::shared_ptr<BarButtonItem>> _items;
    std::vector<std::shared_ptr<View>> _customViews;
    BarStyle _barStyle = BarStyle::Default;
    std::optional<Color> _tintColor;
    bool _translucent = false;
    std::map<BarMetrics, std::shared_ptr<Image>> _backgroundImages;
};

}  // namespace platform
