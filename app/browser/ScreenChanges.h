#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

// Tells the page that the phone looks different: the main thread counts the
// changes of what the page shows (the screen after a turn that ran work, an
// event for the log), and a server thread holding the page's request waits
// for the count to pass the one the page saw last. The page then reads the
// screen once, instead of asking for it several times a second.
class ScreenChanges {
public:
    // On the main thread: something the page shows beside the screen
    // changed (an event for the log).
    void changed();

    // On the main thread, after a turn that ran work: what the page would
    // read now. A change when it differs from the last one compared, so that
    // a turn that only read the screen for the page does not wake it again.
    void compare(std::string shown);

    // From a server thread: waits until the count is above `seen`, until
    // `maxSeconds` have passed or until closed; answers the count then.
    long waitBeyond(long seen, double maxSeconds);

    // Ends every wait now and every later one at once (the program leaves).
    void close();

    long count() const;
    // Requests waiting now.
    int waiting() const;

private:
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    long _count = 0;
    int _waiting = 0;
    std::string _lastShown;  // main thread only
    bool _closed = false;
};
