/*
 * Turns a resign-active notification followed by a become-active notification into one call of the
 * given action. A flag carries the state between the two notifications, and the notification
 * center reaches the observer only through weak bindings.
 */
#include "Classes/news/ReturnToActiveObserver.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/Application.h"

using platform::Application;
using platform::NotificationCenter;

std::shared_ptr<ReturnToActiveObserver> ReturnToActiveObserver::observe(std::function<void()> action) {
    // Made with new because the constructor is private and make_shared cannot reach it.
    std::shared_ptr<ReturnToActiveObserver> observer(new ReturnToActiveObserver(std::move(action)));
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(observer, Application::WillResignActiveNotification,
                       platform::bindWeak(observer, &ReturnToActiveObserver::applicationWillResignActive));
    center.addObserver(observer, Application::DidBecomeActiveNotification,
                       platform::bindWeak(observer, &ReturnToActiveObserver::applicationDidBecomeActive));
    return observer;
}

ReturnToActiveObserver::ReturnToActiveObserver(std::function<void()> action) : _action(std::move(action)) {}

ReturnToActiveObserver::~ReturnToActiveObserver() { NotificationCenter::defaultCenter().removeObserver(this); }

void ReturnToActiveObserver::applicationWillResignActive() { _resignedActive = true; }

void ReturnToActiveObserver::applicationDidBecomeActive() {
    if (!_resignedActive) {
        return;
    }
    // Cleared before the action runs, so a second become-active without a new resign does nothing.
    _resignedActive = false;
    if (_action) {
        _action();
    }
}
