#pragma once

#include <memory>
#include <vector>

#include "Classes/feeds/Video.h"
#include "Classes/shared/LandscapeModalScreen.h"
#include "Classes/clips/PageScrollViewDelegate.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ViewController.h"

class Page;
class PageFlickerViewControllerDelegate;
class PageScrollView;

// Clips one page at a time, swiped sideways: full screen (presented over a
// video screen while the phone lies on its side, home button on the right)
// or embedded in a table row. It makes one Page per clip, fetches the first
// page's picture at once and every other page's when it is first shown, and
// tells its delegate which page is shown.
class PageFlickerViewController : public platform::ViewController,
                                  public PageScrollViewDelegate,
                                  public LandscapeModalScreen {
public:
    static constexpr double embeddedWidth = 320;
    static constexpr double embeddedHeight = 200;

    explicit PageFlickerViewController(const platform::Rect& frame);
    ~PageFlickerViewController() override;

    const std::vector<Video>& items() const { return _items; }
    void setItems(std::vector<Video> items) { _items = std::move(items); }
    const std::vector<std::shared_ptr<Page>>& pages() const { return _pages; }
    void setPages(std::vector<std::shared_ptr<Page>> pages) { _pages = std::move(pages); }
    const std::shared_ptr<PageScrollView>& scrollView() const { return _scrollView; }
    void setScrollView(std::shared_ptr<PageScrollView> scrollView) { _scrollView = std::move(scrollView); }
    bool fullscreen() const { return _fullscreen; }
    void setFullscreen(bool fullscreen) { _fullscreen = fullscreen; }
    std::shared_ptr<PageFlickerViewControllerDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<PageFlickerViewControllerDelegate>& delegate) { _delegate = delegate; }

    const platform::Rect& frame() const { return _frame; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void orientationChanged();
    void pageScrollViewDidChangeCurrentPage(PageScrollView& scrollView, int currentPage) override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

private:
    void makePages();
    void observeOrientation();

    platform::Rect _frame;
    std::vector<Video> _items;
    std::vector<std::shared_ptr<Page>> _pages;
    std::shared_ptr<PageScrollView> _scrollView;
    std::weak_ptr<PageFlickerViewControllerDelegate> _delegate;
    bool _fullscreen = false;
    bool _observingOrientation = false;
};
