#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Object.h"

namespace platform {

// An action bound to a target that it does not own: performing it calls the
// target's operation while the target lives, and does nothing once it has
// gone. The operation takes no argument or the sender.
class TargetAction {
public:
    using Call = std::function<void(void* target, const std::shared_ptr<Object>& sender)>;

    TargetAction() = default;

    template <class T>
    TargetAction(const std::shared_ptr<T>& target, void (T::*operation)())
        : _target(target),
          _address(target.get()),
          _hasTarget(true),
          _call(
              [operation](void* object, const std::shared_ptr<Object>&) { (static_cast<T*>(object)->*operation)(); }) {}

    template <class T, class Sender>
    TargetAction(const std::shared_ptr<T>& target, void (T::*operation)(const std::shared_ptr<Sender>&))
        : _target(target),
          _address(target.get()),
          _hasTarget(true),
          _call([operation](void* object, const std::shared_ptr<Object>& sender) {
              (static_cast<T*>(object)->*operation)(std::dynamic_pointer_cast<Sender>(sender));
          }) {}

    // An action owned by the toolkit itself, with no target to outlive.
    static TargetAction block(std::function<void(const std::shared_ptr<Object>& sender)> block) {
        TargetAction action;
        action._call = [block = std::move(block)](void*, const std::shared_ptr<Object>& sender) { block(sender); };
        return action;
    }

    bool isSet() const { return static_cast<bool>(_call); }
    bool targetIsAlive() const { return !_hasTarget || !_target.expired(); }
    const void* target() const { return _address; }

    // Answers whether the operation ran.
    bool perform(const std::shared_ptr<Object>& sender) const {
        if (!_call) {
            return false;
        }
        if (!_hasTarget) {
            _call(nullptr, sender);
            return true;
        }
        auto target = _target.lock();
        if (!target) {
            return false;
        }
        _call(target.get(), sender);
        return true;
    }

private:
    std::weak_ptr<void> _target;
    const void* _address = nullptr;
    bool _hasTarget = false;
    Call _call;
};

}  // namespace platform
