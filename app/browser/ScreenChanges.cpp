/*
 * A counter guarded by a mutex with a condition variable: changed, and compare when the shown text
 * differs, raise the count and wake every waiter, while waitBeyond blocks a server thread until
 * the count passes a seen value, a timeout ends or close is called.
 */
#include "app/browser/ScreenChanges.h"

#include <chrono>

void ScreenChanges::changed() {
    {
        std::lock_guard lock(_mutex);
        ++_count;
    }
    _changed.notify_all();
}

void ScreenChanges::compare(std::string shown) {
    if (shown != _lastShown) {
        _lastShown = std::move(shown);
        changed();
    }
}

long ScreenChanges::waitBeyond(long seen, double maxSeconds) {
    std::unique_lock lock(_mutex);
    ++_waiting;
    // The predicate returns at once when the count is already past `seen`, and it is checked again
    // after spurious wakeups.
    _changed.wait_for(lock, std::chrono::duration<double>(maxSeconds), [&] { return _count > seen || _closed; });
    --_waiting;
    return _count;
}

void ScreenChanges::close() {
    {
        std::lock_guard lock(_mutex);
        _closed = true;
    }
    _changed.notify_all();
}

long ScreenChanges::count() const {
    std::lock_guard lock(_mutex);
    return _count;
}

int ScreenChanges::waiting() const {
    std::lock_guard lock(_mutex);
    return _waiting;
}
