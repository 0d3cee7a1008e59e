/*
 * Implements a control's state bitmask and its list of target-action registrations. addTarget
 * appends a registration, removeTarget clears event bits and drops registrations left with none,
 * and sendActionsForControlEvents runs every registration whose events overlap the sent ones.
 * tapped sends touch-down and then touch-up-inside.
 */
#include "platform/ui/Control.h"

#include "platform/ui/MainThread.h"

namespace platform {

int Control::state() const {
    // For example, highlighted and disabled gives 1|2 = 3.
    int state = ControlState::Normal;
    if (_highlighted) {
        state |= ControlState::Highlighted;
    }
    if (!_enabled) {
        state |= ControlState::Disabled;
    }
    if (_selected) {
        state |= ControlState::Selected;
    }
    return state;
}

void Control::addTarget(TargetAction action, int events) {
    MainThread::check("Control::addTarget");
    _registrations.push_back({std::move(action), events});
}

void Control::removeTarget(const void* target, int events) {
    // A null target matches every registration. A registration for TouchDown|TouchUpInside that
    // loses only TouchDown stays registered for TouchUpInside.
    std::erase_if(_registrations, [&](Registration& registration) {
        if (target && registration.action.target() != target) {
            return false;
        }
        registration.events &= ~events;
        return registration.events == 0;
    });
}

int Control::allControlEvents() const {
    int events = 0;
    for (const auto& registration : _registrations) {
        events |= registration.events;
    }
    return events;
}

void Control::sendActionsForControlEvents(int events) {
    MainThread::check("Control::sendActionsForControlEvents");
    auto self = sharedAs<Object>();
    // Iterating a copy keeps the loop valid if an action adds or removes registrations.
    auto registrations = _registrations;  // actions may change the targets
    for (const auto& registration : registrations) {
        if (registration.events & events) {
            registration.action.perform(self);
        }
    }
}

void Control::tapped() {
    // Holds a strong reference so the control outlives both sends even if an action releases its
    // other owners.
    auto keep = sharedAs<Control>();
    sendActionsForControlEvents(ControlEvents::TouchDown);
    sendActionsForControlEvents(ControlEvents::TouchUpInside);
}

}  // namespace platform
