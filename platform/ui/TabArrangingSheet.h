#pragma once

#include <memory>
#include <vector>

#include "platform/ui/TargetAction.h"
#include "platform/ui/View.h"

namespace platform {

class NavigationBar;
class TabBarItem;

// The sheet for arranging the tabs: a "Configure" bar with its Done button,
// the hint, and a tile for each tab that can be dragged (its tab bar icon
// above its title), four to a row.
class TabArrangingSheet : public View {
public:
    TabArrangingSheet(const Rect& frame, TargetAction done);

    // Shows these tabs' tiles, in this order, in place of those shown before.
    void showTiles(const std::vector<std::shared_ptr<TabBarItem>>& items);

    std::shared_ptr<NavigationBar> navigationBar() const { return _bar; }

private:
    std::shared_ptr<NavigationBar> _bar;
    std::vector<std::shared_ptr<View>> _tiles;
};

}  // namespace platform
