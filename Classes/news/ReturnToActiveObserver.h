#pragma once

#include <functional>
#include <memory>

// Runs an action each time the application becomes active again after it
// resigned active while the observer was there. The becoming active that ends
// the launch is no return, nor is the first one after the observer was made
// while the application was away: a page loaded then is already the latest,
// and loading it again would only fetch it twice.
class ReturnToActiveObserver : public std::enable_shared_from_this<ReturnToActiveObserver> {
public:
    // Observes from now on; the observing ends when the observer goes.
    static std::shared_ptr<ReturnToActiveObserver> observe(std::function<void()> action);
    ~ReturnToActiveObserver();

    ReturnToActiveObserver(const ReturnToActiveObserver&) = delete;
    ReturnToActiveObserver& operator=(const ReturnToActiveObserver&) = delete;

private:
    explicit ReturnToActiveObserver(std::function<void()> action);
    void applicationWillResignActive();
    void applicationDidBecomeActive();

    std::function<void()> _action;
    bool _resignedActive = false;
};
