/*
 * Both constructors call makeTransparent, so the toolbar always starts clear, not opaque and
 * translucent.
 */
#include "helpers/TransparentToolbar.h"

TransparentToolbar::TransparentToolbar() { makeTransparent(); }

TransparentToolbar::TransparentToolbar(const platform::Rect& frame) : platform::Toolbar(frame) { makeTransparent(); }

void TransparentToolbar::makeTransparent() {
    setBackgroundColor(platform::Color::clearColor());
    setOpaque(false);
    setTranslucent(true);
}
