/*
 * Builds the sheet shown while tabs are rearranged, on a near-black background. The constructor
 * puts a navigation bar across the top with a localised "Configure" title and a Done button that
 * carries the given action, and puts a white hint line beneath it. showTiles turns tab bar items
 * into a grid of tiles, each an icon above a bold title, four to a row. It first removes the tiles
 * it showed before, so each call replaces the grid instead of adding to it.
 */
#include "platform/ui/TabArrangingSheet.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PlatformStrings.h"
#include "platform/ui/TabBarItem.h"

namespace platform {

namespace {
constexpr double barHeight = 44;
constexpr double tileWidth = 76;
constexpr double iconSide = 30;

// Builds a centred white label on a clear background; the hint line and each tile's title both use
// it.
std::shared_ptr<Label> whiteLabel(const Rect& frame, const std::string& text, const Font& font) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setBackgroundColor(Color::clearColor());
    label->setTextColor(Color::whiteColor());
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(font);
    return label;
}
}  // namespace

TabArrangingSheet::TabArrangingSheet(const Rect& frame, TargetAction done) : View(frame) {
    setBackgroundColor(Color::colorWithWhite(0.15, 1));
    _bar = std::make_shared<NavigationBar>(Rect(0, 0, frame.width(), barHeight));
    auto item = std::make_shared<NavigationItem>(platformString("Configure"));
    item->setRightBarButtonItem(std::make_shared<BarButtonItem>(BarButtonItem::SystemItem::Done, std::move(done)));
    _bar->setItems({item});
    addSubview(_bar);
    // The hint sits 10 points below the bar (y 54) and is inset 10 points from each side, so its
    // width is the frame width less 20.
    addSubview(whiteLabel(Rect(10, barHeight + 10, frame.width() - 20, 21),
                          platformString("Drag the icons to organize tabs."), Font::systemFontOfSize(15)));
}

void TabArrangingSheet::showTiles(const std::vector<std::shared_ptr<TabBarItem>>& items) {
    // Old tiles must leave the view before the list is cleared, or each call would leave the
    // previous grid stacked under the new one.
    for (const auto& tile : _tiles) {
        tile->removeFromSuperview();
    }
    _tiles.clear();
    int position = 0;
    for (const auto& item : items) {
        // Column is position % 4 and row is position / 4, with 78 points per column (a 76-point
        // tile plus a 2-point gap) and 80 per row, starting at (4, 90). Position 5 gives column 1,
        // row 1, so x 82 and y 170.
        auto tile = std::make_shared<View>(Rect(4 + (position % 4) * 78, 90 + (position / 4) * 80, tileWidth, 60));
        tile->setBackgroundColor(Color::clearColor());
        // The 30-point icon is centred in the 76-point tile: (76 - 30) / 2 = 23.
        auto icon = std::make_shared<ImageView>(Rect((tileWidth - iconSide) / 2, 4, iconSide, iconSide));
        icon->setImage(item->image());
        icon->setContentMode(ContentMode::ScaleAspectFit);
        tile->addSubview(icon);
        tile->addSubview(whiteLabel(Rect(0, 37, tileWidth, 21), item->title(), Font::boldSystemFontOfSize(10)));
        addSubview(tile);
        _tiles.push_back(tile);
        ++position;
    }
}

}  // namespace platform
