/*
 * A two-state control of fixed size 79 by 27. A tap flips the state before sending value-changed,
 * so targets read the new state. setOn changes the state without sending anything.
 */
#pragma once

#include "platform/ui/Control.h"

namespace platform {

// An on/off switch; a tap turns it over and sends value-changed.
class Switch : public Control {
public:
    Switch() : Control(Rect(0, 0, 79, 27)) {}
    // Only the frame's origin is kept; its size is replaced.
    explicit Switch(const Rect& frame) : Control(Rect(frame.x(), frame.y(), 79, 27)) {}

    bool isOn() const { return _on; }
    void setOn(bool on, bool animated = false) { _on = on; }
    const std::optional<Color>& onTintColor() const { return _onTintColor; }
    void setOnTintColor(const Color& color) { _onTintColor = color; }

    void tapped() override {
        auto keep = sharedAs<Switch>();
        _on = !_on;
        Control::tapped();
        sendActionsForControlEvents(ControlEvents::ValueChanged);
    }
    std::string kindName() const override { return "switch"; }

private:
    bool _on = false;
    std::optional<Color> _onTintColor;
};

}  // namespace platform
