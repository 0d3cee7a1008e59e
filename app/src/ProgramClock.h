#pragma once

#include <chrono>

// The application's clock while the program runs: it keeps pace with real
// time, and journeys can move it on at once ("wait", "background"). The
// platform clock is held still between catch-ups, which add the real time
// that has passed since the last one.
class ProgramClock {
public:
    // Holds the clock at the current time.
    void start();
    // Moves the clock on by the real time since the last catch-up.
    void catchUp();
    // Back to the system clock.
    void stop();

private:
    std::chrono::steady_clock::time_point _lastCatchUp;
    bool _started = false;
};
