/*
 * Freezes the platform clock at start, then moves it on by the steady time that has passed at each
 * catch-up.
 */
#include "app/src/ProgramClock.h"

#include "platform/foundation/Clock.h"

void ProgramClock::start() {
    platform::Clock::setNow(platform::Clock::now());
    _lastCatchUp = std::chrono::steady_clock::now();
    _started = true;
}

void ProgramClock::catchUp() {
    if (!_started) {
        return;
    }
    auto now = std::chrono::steady_clock::now();
    // For example, 1.5 s of real time since the last catch-up moves the platform clock on by 1.5
    // s.
    platform::Clock::advance(std::chrono::duration<double>(now - _lastCatchUp).count());
    _lastCatchUp = now;
}

void ProgramClock::stop() {
    if (_started) {
        platform::Clock::useSystemTime();
        _started = false;
    }
}
