#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform {

class NavigationBar;
class NavigationController;
class TabArrangingSheet;
class TabBar;
class TabBarControllerDelegate;

// Screens behind a tab bar, as the platform arranges them: with more than five
// screens the bar shows the first four and "More", whose navigation
// controller lists the rest in a table. A screen chosen from that list is
// shown on the More navigation controller's stack (a navigation controller
// lends its screens to it) and given back when the reader returns to the list
// or the tab moves into the bar. The reader may rearrange the tabs
// (customising).
class TabBarController : public ViewController {
public:
    static constexpr int NotFound = std::numeric_limits<int>::max();
    static constexpr int visibleTabCount = 4;

    TabBarController();
    ~TabBarController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return _controllers; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);

    // The selected screen: a tab's screen, or the More navigation controller
    // while its list shows (the index is then NotFound).
    int selectedIndex() const;
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const { return _selected; }
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    std::shared_ptr<TabBarControllerDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<TabBarControllerDelegate>& delegate) { _delegate = delegate; }

    std::shared_ptr<NavigationController> moreNavigationController();
    bool showsMore() const { return _controllers.size() > visibleTabCount + 1; }
    // The screens whose tabs are in the bar, and those listed under More.
    std::vector<std::shared_ptr<ViewController>> barViewControllers() const;
    std::vector<std::shared_ptr<ViewController>> moreViewControllers() const;
    std::shared_ptr<TabBar> tabBar();

    // A finger on the bar: tab `barIndex` from the left (the More tab comes
    // after the four). The delegate may refuse; a tap on the tab already
    // showing returns its navigation stack to the first screen. Answers whether
    // there was such a tab.
    bool tapTabAtIndex(int barIndex);
    // A finger on a row of the More list.
    bool selectFromMoreList(int row);

    // Customising: the More list's Edit button begins it, tabs are dragged to
    // new places, and Done ends it.
    std::vector<std::shared_ptr<ViewController>> customizableViewControllers() const { return _customizable; }
    void setCustomizableViewControllers(std::vector<std::shared_ptr<ViewController>> controllers) {
        _customizable = std::move(controllers);
    }
    void beginCustomizingTabBar();
    bool isCustomizing() const { return _customizing; }
    bool moveViewController(int fromIndex, int toIndex);
    void endCustomizingTabBar();
    // While customising: the sheet over the screens (the view's second
    // subview) and its navigation bar.
    std::shared_ptr<View> customizingView() const;
    std::shared_ptr<NavigationBar> customizingNavigationBar() const;

    void loadView() override;
    std::vector<std::shared_ptr<ViewController>> childViewControllersShown() const override;
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) override;

    // Places the shown screen and the bar.
    void layoutContainer();
    // The More navigation controller's stack changed (the reader went back).
    void moreStackDidChange();

private:
    bool isListedUnderMore(const std::shared_ptr<ViewController>& controller) const;
    std::shared_ptr<ViewController> contentFor(const std::shared_ptr<ViewController>& selection);
    void show(std::shared_ptr<ViewController> selection, bool animated);
    void lend(const std::shared_ptr<ViewController>& controller, bool animated);
    void takeBackLent();
    void updateTabBar();
    void updateCustomizingGrid();
    bool bottomBarHidden() const;

    std::vector<std::shared_ptr<ViewController>> _controllers;
    std::vector<std::shared_ptr<ViewController>> _customizable;
    std::shared_ptr<ViewController> _selected;
    std::weak_ptr<ViewController> _content;
    std::weak_ptr<TabBarControllerDelegate> _delegate;
    std::shared_ptr<NavigationController> _moreNavigationController;
    std::shared_ptr<ViewController> _moreList;
    std::shared_ptr<TabBar> _tabBar;

    std::weak_ptr<ViewController> _lentFrom;    // the tab whose screens the More stack shows
    std::shared_ptr<ViewController> _lentRoot;  // its first screen
    bool _takingBack = false;

    bool _customizing = false;
    std::vector<std::shared_ptr<ViewController>> _orderBeforeCustomizing;
    std::shared_ptr<TabArrangingSheet> _customizingView;
};

}  // namespace platform
