#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Date.h"

namespace platform {

class Timer;

// The main run loop. Blocks may be posted from any thread; everything else
// (timers, running) belongs to the main thread: the thread that first asked
// for the loop, or the one that adopted it.
//
// Timers are due by the platform Clock, so a test that freezes the clock
// decides when they fire by advancing it. Waiting for posted work uses real
// time.
class RunLoop {
public:
    static RunLoop& main();

    // Makes the calling thread the main thread (a test's or program's thread).
    void adoptCurrentThread();
    bool isMainThread() const;

    // Runs `block` on the main thread at the next turn of the loop.
    void post(std::function<void()> block);

    // Calls `block` after `seconds` of clock time.
    std::shared_ptr<Timer> performAfterDelay(double seconds, std::function<void()> block);

    // One turn: runs every posted block and every due timer, waiting up to
    // `maxWaitSeconds` of real time for something to do. Answers whether
    // anything ran.
    bool runOnce(double maxWaitSeconds = 0);

    // Turns the loop until `condition` holds or `timeoutSeconds` of real time
    // have passed; answers whether the condition held.
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds);

    // Runs until nothing is posted and no activity (connection, queued
    // operation) is outstanding, or until the time-out. Timers that are not yet
    // due do not count as work. Answers whether the loop became idle.
    bool runUntilIdle(double timeoutSeconds = 30);

    // Outstanding work that will post to this loop later: asynchronous
    // connections, operations on queues. Thread-safe.
    void beginActivity();
    void endActivity();
    int outstandingActivities() const;

    // The clock time at which the earliest timer is due, if any.
    bool nextTimerDate(Date& date) const;

    // Timers (used by Timer).
    void addTimer(const std::shared_ptr<Timer>& timer);
    void removeTimer(const Timer* timer);

    // Wakes a loop waiting in runOnce (after the clock was moved, say).
    void wake();

    struct State;

private:
    RunLoop();
    ~RunLoop();
    bool runDueTimers();
    bool runPostedBlocks();

    State* _state;
};

// Keeps an activity open on the main loop while it lives.
class RunLoopActivity {
public:
    RunLoopActivity() { RunLoop::main().beginActivity(); }
    ~RunLoopActivity() { RunLoop::main().endActivity(); }
    RunLoopActivity(const RunLoopActivity&) = delete;
    RunLoopActivity& operator=(const RunLoopActivity&) = delete;
};

}  // namespace platform
