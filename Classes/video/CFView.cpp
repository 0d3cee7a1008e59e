/*
 * Shows cover images as a horizontal cover-flow strip. Each image gets an ImageView inside one
 * content layer. Scrolling picks the cover nearest the offset, and layoutLayer places every cover
 * around that selection with a turn angle and depth. The covers are then restacked so nearer ones
 * lie above farther ones. Instances come from withFrame.
 */
#include "Classes/video/CFView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/Image.h"
#include "platform/ui/ImageView.h"

using namespace platform;

std::shared_ptr<CFView> CFView::withFrame(const Rect& frame, const std::vector<std::shared_ptr<Image>>& covers) {
    return std::make_shared<CFView>(Private{}, frame, covers);
}

CFView::CFView(Private, const Rect& frame, const std::vector<std::shared_ptr<Image>>& covers) : ScrollView(frame) {
    setBackgroundColor(Color::blackColor());
    setBounces(false);
    setScrollsToTop(false);
    // The content width is the frame height plus one spacing per extra cover. For example, 5
    // covers give height + 4 × spacing. The empty check avoids size() - 1 wrapping around on zero
    // covers.
    double further = covers.empty() ? 0 : static_cast<double>(covers.size() - 1);
    setContentSize(Size{frame.height() + coverSpacing * further, contentHeight});

    _scrollLayer = std::make_shared<View>(Rect(0, 0, contentSize().width, contentHeight));
    addSubview(_scrollLayer);
    for (const auto& cover : covers) {
        auto layer = std::make_shared<ImageView>(Rect(0, 0, coverWidth, coverHeight));
        layer->setImage(cover);
        _scrollLayer->addSubview(layer);
        _coverLayers.push_back(layer);
    }
    // _transforms shares indices with _coverLayers.
    _transforms.resize(_coverLayers.size());
    layoutLayer();
}

int CFView::coverAtOffset(double offset) const {
    if (_coverLayers.empty()) {
        return 0;
    }
    // Rounds to the nearest whole spacing, then clamps to the valid covers. An offset of 1.4
    // spacings gives cover 1, and 1.6 gives 2.
    int cover = static_cast<int>(std::lround(offset / coverSpacing));
    return std::clamp(cover, 0, static_cast<int>(_coverLayers.size()) - 1);
}

void CFView::contentOffsetDidChange() {
    int cover = coverAtOffset(contentOffset().x);
    // Layout reruns only when the nearest cover changes.
    if (cover != _selectedCover) {
        _selectedCover = cover;
        layoutLayer();
    }
}

void CFView::setSelectedCover(int cover) {
    setContentOffset(Point{cover * coverSpacing, 0});
    // The selection goes through coverAtOffset, so an out-of-range index clamps to the first or
    // last cover.
    _selectedCover = coverAtOffset(cover * coverSpacing);
    layoutLayer();
}

// The selected cover in the middle of the view, facing the viewer; the others
// beside it, turned away and sunk by their distance from it.
void CFView::layoutLayer() {
    double middle = contentOffset().x + frame().width() / 2;
    for (std::size_t index = 0; index < _coverLayers.size(); ++index) {
        int distance = static_cast<int>(index) - _selectedCover;
        CoverTransform transform;
        transform.perspective = perspective;
        // Example with cover 2 selected: cover 0 has distance -2, angle sideAngle and depth -2 ×
        // depthPerStep, and sits two spacings left of the centred cover.
        transform.angle = distance < 0 ? sideAngle : distance > 0 ? -sideAngle : 0;
        transform.depth = -depthPerStep * std::abs(distance);
        _transforms[index] = transform;
        double x = middle - coverWidth / 2 + distance * coverSpacing;
        _coverLayers[index]->setFrame(Rect(x, (contentHeight - coverHeight) / 2, coverWidth, coverHeight));
    }
    // The covers nearest the selected one lie on top.
    std::vector<std::size_t> order(_coverLayers.size());
    for (std::size_t index = 0; index < order.size(); ++index) {
        order[index] = index;
    }
    // Sorting by ascending depth raises the farthest covers first, so the selected cover at depth
    // 0 ends on top. At equal depth, the stable sort leaves the right-hand cover above the left.
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return _transforms[a].depth < _transforms[b].depth; });
    for (auto index : order) {
        _scrollLayer->bringSubviewToFront(_coverLayers[index]);
    }
}
