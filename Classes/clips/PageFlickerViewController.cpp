/*
 * Builds one Page per clip and hosts them in a PageScrollView. The view takes the given frame when
 * full screen, or 320 by 200 when embedded. It listens for device orientation changes so it can
 * redraw, and it passes every page change on to its delegate. A page's picture is fetched the
 * first time that page is shown. The items and the full-screen flag must be set before loadView,
 * because makePages reads both. The destructor removes the observer and ends the orientation
 * notifications that observeOrientation began.
 */
#include "Classes/clips/PageFlickerViewController.h"

#include <algorithm>

#include "Classes/clips/Page.h"
#include "Classes/clips/PageFlickerViewControllerDelegate.h"
#include "Classes/clips/PageScrollView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

using namespace platform;

PageFlickerViewController::PageFlickerViewController(const Rect& frame) : _frame(frame) {}

PageFlickerViewController::~PageFlickerViewController() {
    NotificationCenter::defaultCenter().removeObserver(this);
    if (_observingOrientation) {
        Device::currentDevice()->endGeneratingDeviceOrientationNotifications();
    }
}

// Each page gets the application frame here; PageScrollView later sets the frame each page really
// keeps. Rebuilding clears the old pages first.
void PageFlickerViewController::makePages() {
    Rect application = Screen::mainScreen()->applicationFrame();
    _pages.clear();
    for (const auto& item : _items) {
        auto page = Page::pageWithTitle(item.title, item.imageURLString, item.progId, item.date, item.summary,
                                        _fullscreen);
        page->setFrame(application);
        page->setBackgroundColor(Color::blackColor());
        _pages.push_back(page);
    }
    if (!_pages.empty()) {
        // The first page is handed its item's address as it stands, while later pages get the
        // full-screen address from Page::pictureAddress.
        _pages.front()->downloadImage(_items.front().imageURLString);
    }
}

void PageFlickerViewController::loadView() {
    makePages();
    // An embedded flicker ignores the frame it was constructed with.
    Rect region = _fullscreen ? _frame : Rect(0, 0, embeddedWidth, embeddedHeight);
    _scrollView = PageScrollView::withFrame(region);
    _scrollView->setPages(_pages);
    // sharedAs needs this controller to be owned by a shared_ptr already.
    _scrollView->setDelegate(sharedAs<PageFlickerViewController>());
    setView(_scrollView);
    observeOrientation();
}

void PageFlickerViewController::observeOrientation() {
    // This guard keeps begin and end balanced: a reloaded view does not begin orientation
    // notifications a second time, and the destructor ends them once.
    if (_observingOrientation) {
        return;
    }
    _observingOrientation = true;
    auto device = Device::currentDevice();
    device->beginGeneratingDeviceOrientationNotifications();
    // The block captures a weak pointer so that the notification center does not keep the
    // controller alive.
    std::weak_ptr<PageFlickerViewController> weak = sharedAs<PageFlickerViewController>();
    NotificationCenter::defaultCenter().addObserver(
        sharedAs<PageFlickerViewController>(), Device::OrientationDidChangeNotification, [weak](const Notification&) {
            if (auto self = weak.lock()) {
                self->orientationChanged();
            }
        });
}

void PageFlickerViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The delegate hears the current page before the view shows, so it knows the clip from the
    // start. That is page 0 on the first showing.
    if (auto listener = delegate(); listener && _scrollView) {
        listener->pageChanged(_scrollView->getCurrentPage());
    }
}

// Shown full screen, the flicker lies on its side: it keeps the landscape
// frame it was made with, whatever frame the upright window gave its view.
void PageFlickerViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (_fullscreen && _scrollView && _scrollView->frame() != _frame) {
        _scrollView->setFrame(_frame);
        _scrollView->setNeedsDisplay();
    }
}

void PageFlickerViewController::orientationChanged() {
    if (_scrollView) {
        _scrollView->setNeedsDisplay();
    }
}

void PageFlickerViewController::pageScrollViewDidChangeCurrentPage(PageScrollView&, int currentPage) {
    // keep holds the controller for the rest of the call, in case the delegate drops its last
    // reference while it is being told.
    auto keep = sharedAs<PageFlickerViewController>();
    Log::line(stringWithFormat("I'm now on page %d\n", {static_cast<long long>(currentPage)}));
    if (auto listener = delegate()) {
        listener->pageChanged(currentPage);
    }
    // The delegate hears every index, but only an index valid in both the pages and the items
    // fetches a picture. The two lists can differ in length after setPages or setItems.
    if (currentPage < 0 || currentPage >= static_cast<int>(std::min(_pages.size(), _items.size()))) {
        return;
    }
    auto& page = _pages[currentPage];
    // Only a page without an image fetches, so a page that already shows its picture is not
    // fetched again.
    if (!page->imageView()->image()) {
        page->downloadImage(Page::pictureAddress(_items[currentPage].imageURLString, true));
    }
}

bool PageFlickerViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) {
    // Only this one orientation is accepted; every other one is refused.
    return orientation == InterfaceOrientation::LandscapeRight;
}
