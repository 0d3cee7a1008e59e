#pragma once

#include <condition_variable>
#include <mutex>

// Tells the page that the phone may look different: the main thread counts
// each turn that did something (an action, a connection's event, a timer, an
// event for the log), and a server thread holding the page's request waits
// for the count to pass the one the page saw last. The page then reads the
// screen once, instead of asking for it several times a second.
class ScreenChanges {
public:
    // On the main thread, after a turn that ran work.
    void changed();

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
    bool _closed = false;
};
