/*
 * Pages a row of pages sideways, with dots under them. With three or fewer pages, each page has
 * its own slot. With more, every page is added hidden, and layoutScroller shows the window of
 * three around the current page, keeping the first one's index in _zeroPage. The current page is
 * _zeroPage plus the content offset divided by the page width. When a swipe or an animated jump
 * comes to rest, the dots are updated, the window is laid out again and the delegate is told.
 * drawRect resizes everything to the rectangle it is given.
 */
#include "Classes/clips/PageScrollView.h"

#include <algorithm>
#include <cmath>

#include "Classes/clips/Page.h"
#include "Classes/clips/PageScrollViewDelegate.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

using namespace platform;

std::shared_ptr<PageScrollView> PageScrollView::withFrame(const Rect& frame) {
    // connect is called only after make_shared, because sharedAs inside it needs an owning
    // shared_ptr.
    auto view = std::make_shared<PageScrollView>(Private{}, frame);
    view->connect();
    return view;
}

PageScrollView::PageScrollView(Private, const Rect& frame)
    : View(frame), _pageRegion(frame), _controlRegion(frame.x(), frame.height(), frame.width(), controlHeight) {
    _scrollView = std::make_shared<ScrollView>(_pageRegion);
    _scrollView->setPagingEnabled(true);
    addSubview(_scrollView);
    _pageControl = std::make_shared<PageControl>(_controlRegion);
    _pageControl->setBackgroundColor(Color::blackColor());
    addSubview(_pageControl);
}

void PageScrollView::connect() {
    auto self = sharedAs<PageScrollView>();
    _scrollView->setDelegate(self);
    _pageControl->addTarget(TargetAction(self, &PageScrollView::pageControlDidChange), ControlEvents::ValueChanged);
}

double PageScrollView::pageWidth() const { return _scrollView->frame().width(); }

void PageScrollView::setContentSize() {
    // The content is never wider than three pages: seven pages 320 wide give a width of 960, and
    // two pages give 640.
    auto shown = std::min<std::size_t>(_pages.size(), slots);
    _scrollView->setContentSize(Size{_pageRegion.width() * static_cast<double>(shown), _pageRegion.height()});
}

void PageScrollView::setPages(const std::vector<std::shared_ptr<Page>>& pages) {
    // Old pages are taken out of their superview so that a second call leaves none behind. The
    // window and the dots then start again at the first page.
    for (const auto& page : _pages) {
        page->removeFromSuperview();
    }
    _pages = pages;
    _zeroPage = 0;
    _scrollView->setContentOffset(Point{0, 0});
    setContentSize();
    _scrollView->setShowsHorizontalScrollIndicator(false);
    _pageControl->setNumberOfPages(static_cast<int>(_pages.size()));
    _pageControl->setCurrentPage(0);
    layoutViews();
}

int PageScrollView::getCurrentPage() const {
    double width = pageWidth();
    // With no pages, or a page width of 0, the answer is 0. Otherwise, for example, an offset of
    // 640, a width of 320 and _zeroPage 4 give page 6, which is then clamped to the last page.
    if (width <= 0 || _pages.empty()) {
        return 0;
    }
    int page = _zeroPage + static_cast<int>(std::floor(_scrollView->contentOffset().x / width));
    return std::clamp(page, 0, lastPage());
}

void PageScrollView::placeInSlot(const std::shared_ptr<Page>& page, int slot) {
    double width = _pageRegion.width();
    page->setFrame(Rect(slot * width, 0, width, _pageRegion.height()));
    page->setHidden(false);
}

void PageScrollView::layoutViews() {
    // When there are more than three pages, all of them are added at the origin and hidden;
    // layoutScroller then reveals three of them.
    if (_pages.size() <= slots) {
        for (std::size_t index = 0; index < _pages.size(); ++index) {
            placeInSlot(_pages[index], static_cast<int>(index));
            _scrollView->addSubview(_pages[index]);
        }
        return;
    }
    for (const auto& page : _pages) {
        page->setFrame(Rect(0, 0, _pageRegion.width(), _pageRegion.height()));
        page->setHidden(true);
        _scrollView->addSubview(page);
    }
    layoutScroller();
}

// The window of three around the current page: the first three at the
// start, the last three at the end, else the page in the middle slot. The
// content is scrolled to the current page's slot in every case, so that a
// jump (dots, setCurrentPage) lands on the page and not past the content.
void PageScrollView::layoutScroller() {
    if (_pages.size() <= slots) {
        return;
    }
    int current = getCurrentPage();
    // With ten pages, current 0 gives a first of 0 and current 9 gives 7. Current 5 gives 4, so
    // page 5 sits in slot 1, and the offset becomes (5-4)*320 = 320 for a width of 320.
    int first = current == 0 ? 0 : current == lastPage() ? lastPage() - 2 : current - 1;
    for (int index = 0; index <= lastPage(); ++index) {
        if (index >= first && index < first + slots) {
            placeInSlot(_pages[index], index - first);
        } else {
            _pages[index]->setHidden(true);
        }
    }
    // _zeroPage is set only after getCurrentPage has read the old value, which the old offset was
    // measured against.
    _zeroPage = first;
    _scrollView->setContentOffset(Point{(current - first) * pageWidth(), 0});
}

void PageScrollView::setCurrentPage(int page) {
    if (_pages.empty()) {
        return;
    }
    page = std::clamp(page, 0, lastPage());
    // Setting _zeroPage to 0 with an offset of page times width makes the getCurrentPage inside
    // layoutScroller read the asked page. For example, page 6 at width 320 gives 1920, then a
    // first of 5 and an offset of 320. The delegate is not told of the change.
    _zeroPage = 0;
    _scrollView->setContentOffset(Point{page * pageWidth(), 0});
    layoutScroller();
    _pageControl->setCurrentPage(page);
}

void PageScrollView::setShowsPageControl(bool shows) {
    _showsPageControl = shows;
    Rect frame = this->frame();
    // While the dots show, the page region is 60 points shorter than the frame; otherwise it is
    // the whole frame.
    _pageRegion = shows ? Rect(frame.x(), frame.y(), frame.width(), frame.height() - pageControlRoom) : frame;
    _pageControl->setHidden(!shows);
    _scrollView->setFrame(_pageRegion);
}

void PageScrollView::notifyPageChange() {
    if (auto listener = _delegate.lock()) {
        listener->pageScrollViewDidChangeCurrentPage(*this, getCurrentPage());
    }
}

void PageScrollView::pageControlDidChange() {
    // The dot index minus _zeroPage gives the slot: dot 5 with _zeroPage 4 scrolls to 320. The
    // move is animated, so scrollViewDidEndScrollingAnimation follows it.
    double offset = (_pageControl->currentPage() - _zeroPage) * pageWidth();
    _scrollView->setContentOffset(Point{offset, 0}, true);
}

void PageScrollView::scrollViewDidEndDecelerating(ScrollView&) {
    // keep holds this view while the delegate is told, in case the delegate drops it. Both rest
    // handlers report the same page, because layoutScroller keeps the current page in place.
    auto keep = sharedAs<PageScrollView>();
    _pageControl->setCurrentPage(getCurrentPage());
    notifyPageChange();
    layoutScroller();
}

void PageScrollView::scrollViewDidEndScrollingAnimation(ScrollView&) {
    auto keep = sharedAs<PageScrollView>();
    _pageControl->setCurrentPage(getCurrentPage());
    layoutScroller();
    notifyPageChange();
}

void PageScrollView::redrawFullscreenPage(Page& page, const Rect& rect, int number) {
    // Screens at least 568 tall get a picture 568 wide, others 480. The band is 75 high at the
    // foot, and the counter reads, for example, "3/7" on the third of seven pages. The dots are
    // taken out of the view in full screen.
    bool tall = Screen::mainScreen()->bounds().height() >= 568;
    page.setFrame(rect);
    page.detailsView()->setFrame(Rect(0, rect.height() - 75, rect.width(), 75));
    page.imageView()->setFrame(Rect(0, 5, tall ? 568 : 480, 270));
    if (auto toggle = page.toggleButton()) {
        toggle->setFrame(Rect(25, 195, 80, 30));
        toggle->setImage(Image::named("toggleOn.png"), ControlState::Normal);
    }
    if (auto counter = page.counterLabel()) {
        counter->setText(
            stringWithFormat("%d/%d", {static_cast<long long>(number), static_cast<long long>(_pages.size())}));
    }
    _pageControl->removeFromSuperview();
}

void PageScrollView::redrawEmbeddedPage(Page& page, const Rect& rect) {
    // Embedded pages have a fixed size of 320 by 200 with a 320 by 180 picture, and a band 65 high
    // at the foot of the rectangle.
    page.setFrame(Rect(0, 0, 320, 200));
    page.detailsView()->setFrame(Rect(0, rect.height() - 65, rect.width(), 65));
    page.imageView()->setFrame(Rect(0, 0, 320, 180));
}

void PageScrollView::drawRect(const Rect& rect) {
    // Full-screen pages are redrawn only while the device orientation is LandscapeLeft, with the
    // home button on the right; in other orientations they keep their earlier layout. The page
    // counter starts at 1.
    bool homeButtonRight = Device::currentDevice()->orientation() == DeviceOrientation::LandscapeLeft;
    int number = 1;
    for (const auto& page : _pages) {
        if (page->private_fullscreen() && homeButtonRight) {
            redrawFullscreenPage(*page, rect, number);
        } else if (!page->private_fullscreen()) {
            redrawEmbeddedPage(*page, rect);
        }
        ++number;
    }
    // The regions follow the rectangle, and the offset is restored from the dot index. For
    // example, dot 5 with _zeroPage 4 gives 320 at width 320.
    _pageRegion = rect;
    _controlRegion = Rect(rect.x(), rect.height() - controlHeight, rect.width(), controlHeight);
    _scrollView->setFrame(_pageRegion);
    _pageControl->setFrame(_controlRegion);
    setContentSize();
    _scrollView->setContentOffset(Point{(_pageControl->currentPage() - _zeroPage) * pageWidth(), 0});
    layoutViews();
}
