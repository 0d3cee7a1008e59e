#pragma once

#include "platform/foundation/Date.h"

namespace platform {

// The one source of "now" for the application. It follows the system clock
// until a test sets it; from then on it only moves when told to, and timers
// on the run loop follow it.
class Clock {
public:
    static Date now();

    static void setNow(Date date);        // freezes the clock at `date`
    static void advance(double seconds);  // moves a frozen clock on
    static void useSystemTime();          // back to the system clock
    static bool isFrozen();
};

}  // namespace platform
