#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace platform {

class Image;

// Segments side by side, each a title or a picture. A tap on a segment selects
// it and sends value-changed; a momentary control selects only for the length
// of the action. Setting the selection from the program sends nothing.
class SegmentedControl : public Control {
public:
    static constexpr int NoSegment = -1;
    enum class Style { Plain, Bordered, Bar, Bezeled };

    SegmentedControl() = default;
    explicit SegmentedControl(const std::vector<std::string>& titles);
    explicit SegmentedControl(const std::vector<std::shared_ptr<Image>>& images);

    int numberOfSegments() const { return static_cast<int>(_segments.size()); }
    void insertSegmentWithTitle(const std::string& title, int index, bool animated = false);
    void insertSegmentWithImage(std::shared_ptr<Image> image, int index, bool animated = false);
    void removeSegmentAtIndex(int index, bool animated = false);
    void removeAllSegments();
    void setTitle(const std::string& title, int segment);
    std::string titleForSegmentAtIndex(int segment) const;
    void setImage(std::shared_ptr<Image> image, int segment);
    std::shared_ptr<Image> imageForSegmentAtIndex(int segment) const;
    void setEnabled(bool enabled, int segment);
    bool isEnabledForSegmentAtIndex(int segment) const;
    void setWidth(double width, int segment);
    using Control::setEnabled;

    bool isMomentary() const { return _momentary; }
    void setMomentary(bool momentary) { _momentary = momentary; }
    int selectedSegmentIndex() const { return _selected; }
    void setSelectedSegmentIndex(int index) { _selected = index; }
    Style segmentedControlStyle() const { return _style; }
    void setSegmentedControlStyle(Style style) { _style = style; }
    const std::optional<Color>& tintColor() const { return _tintColor; }
    void setTintColor(const Color& color) { _tintColor = color; }

    // A finger on segment `index`; answers whether the segment took it.
    bool tapSegment(int index);
    std::string kindName() const override { return "segmented control"; }

private:
    struct Segment {
        std::string title;
        std::shared_ptr<Image> image;
        bool enabled = true;
        double width = 0;
    };
    bool valid(int segment) const { return segment >= 0 && segment < numberOfSegments(); }

    std::vector<Segment> _segments;
    bool _momentary = false;
    int _selected = NoSegment;
    Style _style = Style::Plain;
    std::optional<Color> _tintColor;
};

}  // namespace platform
