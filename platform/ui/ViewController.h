#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Object.h"

namespace platform {

class BarButtonItem;
class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;
class View;

enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// A screen: it owns its view, loaded on first access, and hears when it comes
// into view and goes out of it, in the platform's order:
//   view() the first time → loadView, viewDidLoad
//   shown                 → viewWillAppear, viewDidAppear
//   covered or removed    → viewWillDisappear, viewDidDisappear
//   memory warning        → didReceiveMemoryWarning, which releases the view
//                           (viewWillUnload, viewDidUnload) unless it is in a window.
// Its parent (a navigation or tab bar controller) is not owned.
class ViewController : public Object {
public:
    ViewController();
    ~ViewController() override;

    std::shared_ptr<View> view();
    bool isViewLoaded() const { return static_cast<bool>(_view); }
    void setView(std::shared_ptr<View> view);

    virtual void loadView();  // a plain view the size of the application frame
    virtual void viewDidLoad() {}
    virtual void viewWillUnload() {}
    virtual void viewDidUnload() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void didReceiveMemoryWarning();

    // Appearance, as windows and containers drive it. A transition that is
    // already under way in the same direction is not repeated; containers pass
    // it on to the children they show.
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    Appearance appearance() const { return _appearance; }
    bool isShowing() const { return _appearance == Appearance::Appearing || _appearance == Appearance::Appeared; }
    virtual std::vector<std::shared_ptr<ViewController>> childViewControllersShown() const { return {}; }

    // Title and the items other screens show for it. Setting the title also
    // titles the navigation item and the tab bar item.
    const std::string& title() const { return _title; }
    virtual void setTitle(const std::string& title);
    std::shared_ptr<NavigationItem> navigationItem();
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item) { _tabBarItem = std::move(item); }
    bool hidesBottomBarWhenPushed() const { return _hidesBottomBarWhenPushed; }
    void setHidesBottomBarWhenPushed(bool hides) { _hidesBottomBarWhenPushed = hides; }
    const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return _toolbarItems; }
    void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    bool isEditing() const { return _editing; }
    virtual void setEditing(bool editing, bool animated);
    bool wantsFullScreenLayout() const { return _wantsFullScreenLayout; }
    void setWantsFullScreenLayout(bool wants) { _wantsFullScreenLayout = wants; }

    // Parents.
    std::shared_ptr<ViewController> parentViewController() const;
    void setParentViewController(ViewController* parent) { _parent = parent; }  // containers only
    ViewController* parentPointer() const { return _parent; }
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Modal screens: shown over the whole window until dismissed, from either
    // the presenting or the presented screen.
    void presentModalViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    void dismissModalViewControllerAnimated(bool animated);
    std::shared_ptr<ViewController> modalViewController() const { return _presented; }
    std::shared_ptr<ViewController> presentedViewController() const { return _presented; }
    std::shared_ptr<ViewController> presentingViewController() const { return _presenting.lock(); }

    // Orientation: upright only unless a screen allows more.
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation);
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation orientation, double duration) {}
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation from) {}
    InterfaceOrientation interfaceOrientation() const { return _interfaceOrientation; }
    // Turns this screen and the children it shows, when they all allow it.
    bool rotateToInterfaceOrientation(InterfaceOrientation orientation);

    // Every screen alive, oldest first (memory warnings reach them all).
    static std::vector<std::shared_ptr<ViewController>> allViewControllers();

protected:
    // Containers hear their own appearance transitions here, before their
    // children are told.
    virtual void appearanceTransitionWillBegin(bool appearing, bool animated) {}
    virtual void appearanceTransitionDidEnd(bool appeared, bool animated) {}

    // Containers: the parent pointers of their children.
    static void adopt(ViewController& parent, ViewController& child) { child._parent = &parent; }
    static void release(ViewController& parent, ViewController& child) {
        if (child._parent == &parent) {
            child._parent = nullptr;
        }
    }

private:
    friend class Window;
    void setPresentation(const std::shared_ptr<ViewController>& presented) { _presented = presented; }
    void setPresenting(const std::shared_ptr<ViewController>& presenting) { _presenting = presenting; }

    std::shared_ptr<View> _view;
    bool _loadingView = false;
    Appearance _appearance = Appearance::Disappeared;
    bool _transitionAnimated = false;
    std::string _title;
    std::shared_ptr<NavigationItem> _navigationItem;
    std::shared_ptr<TabBarItem> _tabBarItem;
    bool _hidesBottomBarWhenPushed = false;
    std::vector<std::shared_ptr<BarButtonItem>> _toolbarItems;
    bool _editing = false;
    bool _wantsFullScreenLayout = false;
    ViewController* _parent = nullptr;
    std::shared_ptr<ViewController> _presented;
    std::weak_ptr<ViewController> _presenting;
    InterfaceOrientation _interfaceOrientation = InterfaceOrientation::Portrait;
};

}  // namespace platform
