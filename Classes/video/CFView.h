#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ScrollView.h"

namespace platform {
class Image;
class ImageView;
}  // namespace platform

// A cover flow: one 160 × 90 picture per cover in a row, the selected one
// facing the viewer and the others turned away on either side, sunk the
// deeper the farther they are from it. Scrolling by 30 points selects the
// next cover.
class CFView : public platform::ScrollView {
    struct Private {};

public:
    static constexpr double coverWidth = 160;
    static constexpr double coverHeight = 90;
    static constexpr double coverSpacing = 30;
    static constexpr double contentHeight = 300;
    static constexpr double perspective = -0.006;
    static constexpr double sideAngle = 0.39;
    static constexpr double depthPerStep = 2;

    // How one cover is turned and sunk.
    struct CoverTransform {
        double angle = 0;  // radians about the vertical axis
        double depth = 0;  // towards the viewer; negative is away
        double perspective = 0;
    };

    static std::shared_ptr<CFView> withFrame(const platform::Rect& frame,
                                             const std::vector<std::shared_ptr<platform::Image>>& covers);
    CFView(Private, const platform::Rect& frame, const std::vector<std::shared_ptr<platform::Image>>& covers);

    void setSelectedCover(int cover);
    int getSelectedCover() const { return _selectedCover; }
    void layoutLayer();

    const std::vector<std::shared_ptr<platform::ImageView>>& coverLayers() const { return _coverLayers; }
    const std::vector<CoverTransform>& coverTransforms() const { return _transforms; }
    const std::shared_ptr<platform::View>& scrollLayer() const { return _scrollLayer; }

protected:
    void contentOffsetDidChange() override;

private:
    int coverAtOffset(double offset) const;

    std::shared_ptr<platform::View> _scrollLayer;
    std::vector<std::shared_ptr<platform::ImageView>> _coverLayers;
    std::vector<CoverTransform> _transforms;
    int _selectedCover = 0;
};
