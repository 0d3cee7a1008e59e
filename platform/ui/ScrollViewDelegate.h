/*
 * Callbacks a scroll view makes as it moves. A drag sends willBeginDragging, didScroll for each
 * move and didEndDragging. If it settles, willBeginDecelerating follows, then didEndDecelerating
 * on a later run loop turn.
 */
#pragma once

namespace platform {

class ScrollView;

// Hears a scroll view move. Every operation does nothing by default.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(ScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView& scrollView) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView& scrollView) {}
};

}  // namespace platform
