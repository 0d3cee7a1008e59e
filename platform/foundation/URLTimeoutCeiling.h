#pragma once

namespace platform {

// The longest any request of the process waits without progress, whatever
// its own time-out (0: no limit). Lets a run show what a server slower than
// a minute's time-out does without waiting that minute.
class URLTimeoutCeiling {
public:
    static void set(double seconds);
    static double seconds();
};

}  // namespace platform
