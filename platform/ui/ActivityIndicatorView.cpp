/*
 * Sizes the spinner from its style and ties its hidden state to whether it is animating and
 * whether it should hide when stopped.
 */
#include "platform/ui/ActivityIndicatorView.h"

namespace platform {

namespace {
double sideOf(ActivityIndicatorView::Style style) {
    // WhiteLarge gets a 37-point square and every other style a 20-point one.
    return style == ActivityIndicatorView::Style::WhiteLarge ? 37 : 20;
}
}  // namespace

ActivityIndicatorView::ActivityIndicatorView(Style style)
    : View(Rect(0, 0, sideOf(style), sideOf(style))), _style(style) {
    // Starts hidden because it is not yet animating and hides when stopped by default.
    setHidden(true);
    setOpaque(false);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(Style style) {
    _style = style;
    // Keeps the origin and only resizes: switching from White to WhiteLarge at (10, 10) changes
    // 20×20 to 37×37.
    setFrame(Rect(frame().x(), frame().y(), sideOf(style), sideOf(style)));
}

void ActivityIndicatorView::startAnimating() {
    _animating = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    _animating = false;
    if (_hidesWhenStopped) {
        setHidden(true);
    }
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    _hidesWhenStopped = hides;
    // Turning hiding off while stopped shows the spinner; while it is animating, it stays shown
    // either way.
    setHidden(hides && !_animating);
}

}  // namespace platform
