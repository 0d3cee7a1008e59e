#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// Binds a member function to a target that the caller does not own: the
// returned callable locks the target, holds it for the length of the call and
// calls `method` with the bound arguments followed by the call's own. A call
// that finds the target gone does nothing.
//
// Arguments the method does not take are left out, so one binding serves as a
// posted block, a timer's block (which is handed the Timer) and a target/action
// block (which is handed the sender):
//
//     RunLoop::main().post(bindWeak(self, &Screen::didLoad, result));
//     Timer::scheduledTimer(1, false, bindWeak(self, &Screen::tick));
template <typename...>
inline constexpr bool bindWeakNeverTakes = false;

template <typename Target, typename Method, typename... Bound>
auto bindWeak(std::weak_ptr<Target> target, Method method, Bound... bound) {
    return [target = std::move(target), method, ... bound = std::move(bound)](auto&&... arguments) {
        auto strong = target.lock();
        if (!strong) {
            return;
        }
        if constexpr (std::is_invocable_v<Method, Target*, const Bound&..., decltype(arguments)...>) {
            std::invoke(method, strong.get(), bound..., std::forward<decltype(arguments)>(arguments)...);
        } else if constexpr (std::is_invocable_v<Method, Target*, const Bound&...>) {
            // A condition of its own, so that a method that needs the call's
            // arguments is never checked against the bound ones alone.
            std::invoke(method, strong.get(), bound...);
        } else {
            static_assert(bindWeakNeverTakes<decltype(arguments)...>,
                          "the method takes neither the bound arguments and the call's nor the bound ones alone");
        }
    };
}

template <typename Target, typename Method, typename... Bound>
auto bindWeak(const std::shared_ptr<Target>& target, Method method, Bound... bound) {
    return bindWeak(std::weak_ptr<Target>(target), method, std::move(bound)...);
}

}  // namespace platform
