#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace platform {

class ScrollViewDelegate;

// A view whose content is larger than itself and moves under the finger. The
// content offset is the content's point at the view's top left corner; the
// content inset adds room around the content.
//
// A drag is driven by calls, as a finger would: beginDragging, dragBy (the
// content follows the finger one to one, beyond the edges too), endDragging.
// When the finger lets go outside the content's range, or between pages of a
// paging view, the content settles at the next turn of the run loop
// (willDecelerate is true); otherwise it stays where it was let go.
class ScrollView : public View {
public:
    ScrollView() { setClipsToBounds(true); }
    explicit ScrollView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

    Size contentSize() const { return _contentSize; }
    virtual void setContentSize(Size size) { _contentSize = size; }
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset, bool animated = false);
    EdgeInsets contentInset() const { return _contentInset; }
    void setContentInset(EdgeInsets inset) { _contentInset = inset; }
    EdgeInsets scrollIndicatorInsets() const { return _scrollIndicatorInsets; }
    void setScrollIndicatorInsets(EdgeInsets insets) { _scrollIndicatorInsets = insets; }
    bool isPagingEnabled() const { return _pagingEnabled; }
    void setPagingEnabled(bool paging) { _pagingEnabled = paging; }
    bool showsHorizontalScrollIndicator() const { return _showsHorizontalScrollIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { _showsHorizontalScrollIndicator = shows; }
    bool showsVerticalScrollIndicator() const { return _showsVerticalScrollIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { _showsVerticalScrollIndicator = shows; }
    bool bounces() const { return _bounces; }
    void setBounces(bool bounces) { _bounces = bounces; }
    bool isScrollEnabled() const { return _scrollEnabled; }
    void setScrollEnabled(bool enabled) { _scrollEnabled = enabled; }
    bool scrollsToTop() const { return _scrollsToTop; }
    void setScrollsToTop(bool scrolls) { _scrollsToTop = scrolls; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<ScrollViewDelegate>& delegate) { _delegate = delegate; }

    bool isDragging() const { return _dragging; }
    bool isDecelerating() const { return _decelerating; }

    void beginDragging();
    void dragBy(double dx, double dy);  // dy > 0: the finger moves down and pulls the content down
    // The finger `dx`, `dy` away from where the drag began.
    void dragTo(double dx, double dy);
    void endDragging();

    // The offsets the content rests between.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    void scrollRectToVisible(const Rect& rect, bool animated);

    std::string kindName() const override { return "scroll view"; }

protected:
    // Moves the content and tells the delegate; subclasses lay out after it.
    virtual void contentOffsetDidChange() {}
    void applyContentOffset(Point offset);

private:
    Point restingOffset(Point offset) const;

    Size _contentSize;
    EdgeInsets _contentInset;
    EdgeInsets _scrollIndicatorInsets;
    bool _pagingEnabled = false;
    bool _showsHorizontalScrollIndicator = true;
    bool _showsVerticalScrollIndicator = true;
    bool _bounces = true;
    bool _scrollEnabled = true;
    bool _scrollsToTop = true;
    bool _dragging = false;
    Point _dragStart;
    Point _dragTranslation;
    bool _decelerating = false;
    std::weak_ptr<ScrollViewDelegate> _delegate;
};

}  // namespace platform
