#pragma once

#include <functional>

#include "platform/ui/View.h"

namespace platform {

// The view of a container screen (navigation, tab bar): it asks its owner to
// place the children whenever it is laid out.
class ContainerView : public View {
public:
    explicit ContainerView(const Rect& frame) : View(frame) {}

    void setLayoutHandler(std::function<void()> handler) { _layoutHandler = std::move(handler); }
    void layoutSubviews() override {
        if (_layoutHandler) {
            _layoutHandler();
        }
    }

private:
    std::function<void()> _layoutHandler;
};

}  // namespace platform
