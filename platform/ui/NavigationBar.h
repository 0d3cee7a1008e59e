#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/BarStyle.h"
#include "platform/ui/TargetAction.h"
#include "platform/ui/View.h"

namespace platform {

class Image;
class NavigationItem;

// The bar at the top of a navigation stack: a stack of navigation items of
// which the top one is shown, with a back button titled after the item below.
class NavigationBar : public View {
public:
    NavigationBar();
    explicit NavigationBar(const Rect& frame);

    BarStyle barStyle() const { return _barStyle; }
    void setBarStyle(BarStyle style) { _barStyle = style; }
    const std::optional<Color>& tintColor() const { return _tintColor; }
    void setTintColor(const Color& color) { _tintColor = color; }
    bool isTranslucent() const { return _translucent; }
    void setTranslucent(bool translucent) { _translucent = translucent; }
    void setBackgroundImage(std::shared_ptr<Image> image, BarMetrics metrics);
    std::shared_ptr<Image> backgroundImageForBarMetrics(BarMetrics metrics) const;

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return _items; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    void pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated = false);
    std::shared_ptr<NavigationItem> popNavigationItemAnimated(bool animated = false);
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    // The back button shows when there is an item below the top one, the top
    // item does not hide it and has no left button of its own. Its title is the
    // item below's back button title, else its title, else "Back".
    bool showsBackButton() const;
    std::string backButtonTitle() const;
    // What the back button does (a navigation controller pops its stack).
    void setBackAction(TargetAction action) { _backAction = std::move(action); }
    bool tapBackButton();

    // Drawing. Every bar draws with one operation shared by all bars, which the
    // application may replace at start-up; setDrawingOperation answers the one
    // it replaced so that the new one can call it. Without a replacement a bar
    // draws its background picture.
    using DrawingOperation = std::function<void(NavigationBar& bar, const Rect& rect)>;
    static DrawingOperation setDrawingOperation(DrawingOperation operation);
    static DrawingOperation defaultDrawingOperation();
    void drawRect(const Rect& rect) override;
    // Places the top item's views: the left and right buttons' own views and
    // the title view.
    void layoutSubviews() override;
    void subviewDidChangeSize(View& subview) override;

    std::string kindName() const override { return "navigation bar"; }

private:
    BarStyle _barStyle = BarStyle::Default;
    std::optional<Color> _tintColor;
    bool _translucent = false;
    std::map<BarMetrics, std::shared_ptr<Image>> _backgroundImages;
    std::vector<std::shared_ptr<NavigationItem>> _items;
    TargetAction _backAction;
    std::vector<std::shared_ptr<View>> _placedViews;
};

}  // namespace platform
