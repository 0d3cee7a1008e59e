#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/View.h"

namespace platform {
class PageControl;
class ScrollView;
}  // namespace platform

class Page;
class PageScrollViewDelegate;

// The flicker's paging view: pages side by side in a paging scroll view with
// page dots under them. However many pages there are, at most three are laid
// out and shown, in three slots; `zeroPage` is the page in the first slot,
// and the window of three moves along as the reader swipes, so that the
// content is never wider than three pages.
class PageScrollView : public platform::View, public platform::ScrollViewDelegate {
    struct Private {};

public:
    static constexpr int slots = 3;
    static constexpr double controlHeight = 20;
    static constexpr double pageControlRoom = 60;

    static std::shared_ptr<PageScrollView> withFrame(const platform::Rect& frame);
    PageScrollView(Private, const platform::Rect& frame);

    void setPages(const std::vector<std::shared_ptr<Page>>& pages);
    const std::vector<std::shared_ptr<Page>>& getPages() const { return _pages; }
    int getCurrentPage() const;
    // Shows page `page`, with the window of three around it.
    void setCurrentPage(int page);
    void setShowsPageControl(bool shows);
    bool getShowsPageControl() const { return _showsPageControl; }
    void setDelegate(const std::shared_ptr<PageScrollViewDelegate>& delegate) { _delegate = delegate; }
    std::shared_ptr<PageScrollViewDelegate> getDelegate() const { return _delegate.lock(); }

    void layoutViews();
    void layoutScroller();
    void notifyPageChange();
    void pageControlDidChange();
    void drawRect(const platform::Rect& rect) override;

    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(platform::ScrollView& scrollView) override;

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return _scrollView; }
    const std::shared_ptr<platform::PageControl>& pageControl() const { return _pageControl; }
    const platform::Rect& pageRegion() const { return _pageRegion; }
    const platform::Rect& controlRegion() const { return _controlRegion; }
    int zeroPage() const { return _zeroPage; }

private:
    void connect();
    void setContentSize();
    void placeInSlot(const std::shared_ptr<Page>& page, int slot);
    void redrawFullscreenPage(Page& page, const platform::Rect& rect, int number);
    static void redrawEmbeddedPage(Page& page, const platform::Rect& rect);
    double pageWidth() const;
    int lastPage() const { return static_cast<int>(_pages.size()) - 1; }

    std::vector<std::shared_ptr<Page>> _pages;
    std::shared_ptr<platform::ScrollView> _scrollView;
    std::shared_ptr<platform::PageControl> _pageControl;
    platform::Rect _pageRegion;
    platform::Rect _controlRegion;
    int _zeroPage = 0;
    bool _showsPageControl = true;
    std::weak_ptr<PageScrollViewDelegate> _delegate;
};
