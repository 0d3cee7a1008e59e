#pragma once

#include "platform/ui/Toolbar.h"

// A toolbar that draws nothing of its own: clear, not opaque and translucent,
// so that only its buttons show over what lies behind it.
class TransparentToolbar : public platform::Toolbar {
public:
    TransparentToolbar();
    explicit TransparentToolbar(const platform::Rect& frame);

    void drawRect(const platform::Rect& rect) override {}

private:
    void makeTransparent();
};
