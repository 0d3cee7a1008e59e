/*
 * A view that only holds the tab bar's state: its items, the selected item and an optional tint
 * colour. Setting any of them just stores the value and changes nothing else. Without a frame it
 * is 320 by 49.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class TabBarItem;

// The row of tabs at the bottom of the screen.
class TabBar : public View {
public:
    TabBar() : View(Rect(0, 0, 320, 49)) {}
    explicit TabBar(const Rect& frame) : View(frame) {}

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return _items; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool animated = false) { _items = std::move(items); }
    const std::shared_ptr<TabBarItem>& selectedItem() const { return _selectedItem; }
    void setSelectedItem(std::shared_ptr<TabBarItem> item) { _selectedItem = std::move(item); }
    const std::optional<Color>& tintColor() const { return _tintColor; }
    void setTintColor(const Color& color) { _tintColor = color; }

    std::string kindName() const override { return "tab bar"; }

private:
    std::vector<std::shared_ptr<TabBarItem>> _items;
    std::shared_ptr<TabBarItem> _selectedItem;
    // Empty until setTintColor is called.
    std::optional<Color> _tintColor;
};

}  // namespace platform
