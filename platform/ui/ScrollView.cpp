/*
 * Moves the content by setting the view's bounds origin, then runs the subclass hook and tells the
 * delegate. Drags set the offset from where the drag began, with no limit, so the content can be
 * pulled past its edges. When the drag ends, the offset is snapped to pages if paging is on and
 * clamped to the inset range; if that moves it, the move waits for the next turn of the main run
 * loop. Animated offsets and scrollRectToVisible also wait for that turn, and they hold only a
 * weak reference, so a view destroyed before then does nothing.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/ScrollViewDelegate.h"

namespace platform {

void ScrollView::applyContentOffset(Point offset) {
    // An unchanged offset returns here, so neither contentOffsetDidChange nor scrollViewDidScroll
    // runs.
    if (offset == contentOffset()) {
        return;
    }
    setBoundsOrigin(offset);
    contentOffsetDidChange();
    if (auto listener = delegate()) {
        listener->scrollViewDidScroll(*this);
    }
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    MainThread::check("ScrollView::setContentOffset");
    // Animation is a jump at the next run loop turn followed by
    // scrollViewDidEndScrollingAnimation; the end call comes even if the offset was already there.
    if (!animated) {
        applyContentOffset(offset);
        return;
    }
    std::weak_ptr<Object> weakSelf = weak_from_this();
    RunLoop::main().post([weakSelf, offset] {
        auto self = std::dynamic_pointer_cast<ScrollView>(weakSelf.lock());
        if (!self) {
            return;
        }
        self->applyContentOffset(offset);
        if (auto listener = self->delegate()) {
            listener->scrollViewDidEndScrollingAnimation(*self);
        }
    });
}

// Negative insets, so a top inset of 64 lets the content rest at y = -64.
Point ScrollView::minimumContentOffset() const { return Point{-_contentInset.left, -_contentInset.top}; }

Point ScrollView::maximumContentOffset() const {
    Point minimum = minimumContentOffset();
    // Content 1000 high in a 400 high view with bottom inset 50 gives max y 650; content shorter
    // than the view falls back to the minimum, so it cannot move.
    return Point{std::max(minimum.x, _contentSize.width - frame().width() + _contentInset.right),
                 std::max(minimum.y, _contentSize.height - frame().height() + _contentInset.bottom)};
}

Point ScrollView::restingOffset(Point offset) const {
    Point minimum = minimumContentOffset();
    Point maximum = maximumContentOffset();
    // Paging rounds to the nearest whole page: width 320 and x 500 give round(1.5625) = 2, so 640,
    // which is then clamped. A zero-size frame skips rounding, which would otherwise divide by
    // zero.
    if (_pagingEnabled && frame().width() > 0 && frame().height() > 0) {
        offset.x = std::round(offset.x / frame().width()) * frame().width();
        offset.y = std::round(offset.y / frame().height()) * frame().height();
    }
    return Point{std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y)};
}

void ScrollView::beginDragging() {
    MainThread::check("ScrollView::beginDragging");
    // A second beginDragging during a drag returns here, so the drag start is not reset.
    if (!_scrollEnabled || _dragging) {
        return;
    }
    _dragging = true;
    _decelerating = false;
    _dragStart = contentOffset();
    _dragTranslation = Point{};
    if (auto listener = delegate()) {
        listener->scrollViewWillBeginDragging(*this);
    }
}

// Steps add up: dragBy(0, 10) twice becomes dragTo(0, 20).
void ScrollView::dragBy(double dx, double dy) { dragTo(_dragTranslation.x + dx, _dragTranslation.y + dy); }

void ScrollView::dragTo(double dx, double dy) {
    if (!_dragging) {
        return;
    }
    _dragTranslation = Point{dx, dy};
    // x follows the finger only when the content is wider than the view, but y always follows.
    // From a start at y 0, dy 30 gives y -30.
    bool horizontal = _contentSize.width > frame().width();
    applyContentOffset(Point{horizontal ? _dragStart.x - dx : contentOffset().x, _dragStart.y - dy});
}

void ScrollView::endDragging() {
    MainThread::check("ScrollView::endDragging");
    if (!_dragging) {
        return;
    }
    _dragging = false;
    // A drag released at y -30 with a minimum of 0 rests elsewhere, so willDecelerate is true.
    bool willDecelerate = restingOffset(contentOffset()) != contentOffset();
    auto keep = sharedAs<ScrollView>();
    if (auto listener = delegate()) {
        listener->scrollViewDidEndDragging(*this, willDecelerate);
    }
    if (!willDecelerate) {
        return;
    }
    _decelerating = true;
    if (auto listener = delegate()) {
        listener->scrollViewWillBeginDecelerating(*this);
    }
    std::weak_ptr<Object> weakSelf = weak_from_this();
    RunLoop::main().post([weakSelf] {
        auto self = std::dynamic_pointer_cast<ScrollView>(weakSelf.lock());
        // beginDragging clears _decelerating, so a new drag before this turn cancels the settle.
        if (!self || !self->_decelerating) {
            return;
        }
        // Insets may have changed since the finger let go: settle by today's.
        self->applyContentOffset(self->restingOffset(self->contentOffset()));
        self->_decelerating = false;
        if (auto listener = self->delegate()) {
            listener->scrollViewDidEndDecelerating(*self);
        }
    });
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Point offset = contentOffset();
    // The offset moves as little as needed. In a 400 high view at offset 0, a rect spanning y 500
    // to 560 gives y 160; a rect above the top aligns its top.
    if (rect.minY() < offset.y) {
        offset.y = rect.minY();
    } else if (rect.maxY() > offset.y + frame().height()) {
        offset.y = rect.maxY() - frame().height();
    }
    if (rect.minX() < offset.x) {
        offset.x = rect.minX();
    } else if (rect.maxX() > offset.x + frame().width()) {
        offset.x = rect.maxX() - frame().width();
    }
    Point minimum = minimumContentOffset();
    Point maximum = maximumContentOffset();
    offset = Point{std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y)};
    setContentOffset(offset, animated);
}

}  // namespace platform
