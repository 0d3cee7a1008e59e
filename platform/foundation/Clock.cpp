/*
 * Keeps a process-wide switch between the system clock and a frozen time, held in two atomics;
 * Date::now and timeIntervalSinceNow read through it.
 */
#include "platform/foundation/Clock.h"

#include <atomic>
#include <chrono>

namespace platform {

namespace {
std::atomic<bool> frozen{false};
std::atomic<double> frozenSeconds{0};

double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

Date Clock::now() { return Date(frozen ? frozenSeconds.load() : systemSeconds()); }

void Clock::setNow(Date date) {
    frozenSeconds = date.timeIntervalSince1970();
    // The time is stored before the flag is raised, so a now() that sees the flag reads this time.
    frozen = true;
}

void Clock::advance(double seconds) {
    if (!frozen) {
        // Advancing a running clock first freezes it at the current system time.
        setNow(now());
    }
    frozenSeconds = frozenSeconds.load() + seconds;
}

void Clock::useSystemTime() { frozen = false; }

bool Clock::isFrozen() { return frozen; }

Date Date::now() { return Clock::now(); }

double Date::timeIntervalSinceNow() const { return timeIntervalSinceDate(Clock::now()); }

}  // namespace platform
