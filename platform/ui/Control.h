#pragma once

#include <vector>

#include "platform/ui/TargetAction.h"
#include "platform/ui/View.h"

namespace platform {

// Control states (combinable) and the events a control sends to its targets.
namespace ControlState {
constexpr int Normal = 0;
constexpr int Highlighted = 1 << 0;
constexpr int Disabled = 1 << 1;
constexpr int Selected = 1 << 2;
}  // namespace ControlState

namespace ControlEvents {
constexpr int TouchDown = 1 << 0;
constexpr int TouchUpInside = 1 << 6;
constexpr int ValueChanged = 1 << 12;
constexpr int EditingDidBegin = 1 << 16;
constexpr int EditingChanged = 1 << 17;
constexpr int EditingDidEnd = 1 << 18;
constexpr int EditingDidEndOnExit = 1 << 19;
}  // namespace ControlEvents

// A view that sends actions to targets when touched or changed.
class Control : public View {
public:
    Control() = default;
    explicit Control(const Rect& frame) : View(frame) {}

    bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isSelected() const { return _selected; }
    virtual void setSelected(bool selected) { _selected = selected; }
    bool isHighlighted() const { return _highlighted; }
    virtual void setHighlighted(bool highlighted) { _highlighted = highlighted; }
    int state() const;

    void addTarget(TargetAction action, int events);
    void removeTarget(const void* target, int events);  // all targets when `target` is null
    int allControlEvents() const;
    void sendActionsForControlEvents(int events);

    // A finger lifted inside the control: touch-down and touch-up-inside, plus
    // whatever the kind of control does with a tap (a switch turns over).
    virtual void tapped();

private:
    struct Registration {
        TargetAction action;
        int events;
    };
    std::vector<Registration> _registrations;
    bool _enabled = true;
    bool _selected = false;
    bool _highlighted = false;
};

}  // namespace platform
