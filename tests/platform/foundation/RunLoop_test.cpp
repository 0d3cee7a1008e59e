/*
 * Checks the main RunLoop against a clock that SetUp pins and only the test moves: timers fire
 * when the clock reaches their due time, blocks posted from other threads run on the main thread,
 * and waits end as soon as the state changes. Activity counting keeps runUntilIdle waiting until
 * the last endActivity. A Watchdog thread posts a block if a wait has not ended within 20 seconds,
 * so a missed wake-up shows as a failed expectation instead of a test that sleeps for an hour. The
 * OperationQueue and NotificationCenter tests share the same fixture.
 */
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

using namespace platform;

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Binds the main loop to this test thread so that isMainThread and posted blocks refer to
        // it. The clock is pinned so that timers depend only on Clock::advance.
        RunLoop::main().adoptCurrentThread();
        Clock::setNow(Date(1'000'000));
    }
    void TearDown() override {
        // Runs any leftover work for up to 30 seconds before the system clock returns.
        RunLoop::main().runUntilIdle(30);
        Clock::useSystemTime();
    }
};

TEST_F(RunLoopTest, TimersFireByTheTestClock) {
    int fired = 0;
    auto timer = Timer::scheduledTimer(10, false, [&](Timer&) { ++fired; });
    // A timeout of 0 makes runOnce check for due work without sleeping.
    RunLoop::main().runOnce(0);
    EXPECT_EQ(fired, 0);
    Clock::advance(9.9);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(fired, 0);
    // The total advance reaches exactly the 10-second interval here, so a timer whose due time has
    // just arrived counts as due.
    Clock::advance(0.1);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(fired, 1);
    Clock::advance(100);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(fired, 1) << "a one-shot timer fires once";
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, RepeatingTimerStopsWhenInvalidated) {
    int fired = 0;
    auto timer = Timer::scheduledTimer(5, true, [&](Timer& self) {
        if (++fired == 2) {
            self.invalidate();
        }
    });
    // Five 5-second steps would fire five times; invalidating from inside the second callback
    // stops the last three.
    for (int i = 0; i < 5; ++i) {
        Clock::advance(5);
        RunLoop::main().runOnce(0);
    }
    EXPECT_EQ(fired, 2);
}

TEST_F(RunLoopTest, WorkFromAnotherThreadRunsOnTheMainThread) {
    bool ranOnMain = false;
    // The activity keeps runUntilIdle from returning before the worker has posted, and the posted
    // block ends it.
    RunLoop::main().beginActivity();
    std::thread worker([&] {
        RunLoop::main().post([&] {
            ranOnMain = RunLoop::main().isMainThread();
            RunLoop::main().endActivity();
        });
    });
    EXPECT_TRUE(RunLoop::main().runUntilIdle(30));
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

// A watchdog for a wait that should end by a change of state: if the loop is
// still asleep long after the change, it posts a block that marks the test
// as rescued. A loop that wakes never lets it fire.
class Watchdog {
public:
    // _thread is declared after the mutex, the condition variable and _done, so they are
    // constructed before the thread starts using them.
    Watchdog()
        : _thread([this] {
              std::unique_lock lock(_mutex);
              // The predicate guards against spurious wakes; only a timeout with _done still false
              // posts the rescue.
              if (!_released.wait_for(lock, std::chrono::seconds(20), [this] { return _done; })) {
                  RunLoop::main().post([this] { _rescued = true; });
              }
          }) {}
    ~Watchdog() { release(); }
    void release() {
        {
            std::lock_guard lock(_mutex);
            _done = true;
        }
        _released.notify_all();
        // The joinable check lets release run a second time, from the destructor, without joining
        // twice.
        if (_thread.joinable()) {
            _thread.join();
        }
    }
    bool rescued() const { return _rescued; }

private:
    std::mutex _mutex;
    std::condition_variable _released;
    bool _done = false;
    std::atomic<bool> _rescued{false};
    std::thread _thread;
};

// The state changes that must end a wait of the loop, each made from
// another thread while the loop waits for an hour: if the change did not
// wake the loop, only the watchdog's post would.
TEST_F(RunLoopTest, EveryChangeOfStateWakesAWaitingLoop) {
    struct Case {
        const char* change;
        std::function<void()> before;
        std::function<void()> make;
    };
    std::vector<Case> cases = {
        {"an activity ends after its last post", [] { RunLoop::main().beginActivity(); },
         [] { RunLoop::main().endActivity(); }},
        {"a block is posted", [] {}, [] { RunLoop::main().post([] {}); }},
        {"a wake-up is asked for", [] {}, [] { RunLoop::main().wake(); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.change);
        // Takes up a wake-up left from earlier work, so that only this change can end the wait.
        while (RunLoop::main().runOnce(0)) {
        }
        RunLoop::main().wake();
        RunLoop::main().runOnce(60);
        each.before();
        Watchdog watchdog;
        std::thread changer(each.make);
        // Returns only when the change made by changer, or the watchdog's post, ends the wait.
        RunLoop::main().runOnce(3600);
        changer.join();
        watchdog.release();
        // Runs any rescue block the watchdog posted just before it was released, so rescued
        // reflects it.
        RunLoop::main().runOnce(0);
        EXPECT_FALSE(watchdog.rescued()) << "the loop slept through the change";
        EXPECT_EQ(RunLoop::main().outstandingActivities(), 0);
    }
}

TEST_F(RunLoopTest, AWaitForIdleEndsWithTheLastActivityAndKeepsTimersThatAreNotDue) {
    int fired = 0;
    // The test clock never advances in this test, so the timer stays pending throughout.
    auto timer = Timer::scheduledTimer(600, false, [&](Timer&) { ++fired; });
    RunLoop::main().beginActivity();
    Watchdog watchdog;
    std::thread worker([] { RunLoop::main().endActivity(); });
    EXPECT_TRUE(RunLoop::main().runUntilIdle(3600));
    worker.join();
    watchdog.release();
    RunLoop::main().runOnce(0);
    EXPECT_FALSE(watchdog.rescued());
    EXPECT_EQ(fired, 0) << "a timer not yet due by the clock is no work";
    // Invalidating keeps the timer from firing later and touching `fired` after this test has
    // ended.
    timer->invalidate();
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterItsTimeOut) {
    // The condition never holds, so runUntil must return false once 0.1 seconds have passed.
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.1));
}

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"

TEST_F(RunLoopTest, QueueRunsOneOperationAtATimeAndHandsResultsToTheMainThread) {
    OperationQueue queue;
    std::vector<int> order;
    std::thread::id workerThread;
    for (int i = 0; i < 3; ++i) {
        queue.addOperation([&, i] {
            workerThread = std::this_thread::get_id();
            RunLoop::main().post([&, i] { order.push_back(i); });
        });
    }
    EXPECT_TRUE(RunLoop::main().runUntilIdle(30));
    // The order 0, 1, 2 shows the operations ran one at a time in the order they were added, each
    // handing its result back through a post.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_NE(workerThread, std::this_thread::get_id());
}

TEST_F(RunLoopTest, NotificationObserversAreHeldWeakly) {
    auto& center = NotificationCenter::defaultCenter();
    int calls = 0;
    auto observer = std::make_shared<int>(0);
    center.addObserver(observer, "Changed",
                       [&](const Notification& note) { calls += note.userInfo["step"].intValue(); });
    center.postNotificationName("Changed", nullptr, {{"step", 2}});
    center.postNotificationName("Other");
    // Once the only strong reference is gone, the center must stop calling the block. "Other"
    // matched no observer, so calls stays at 2, from the first post alone.
    observer.reset();
    center.postNotificationName("Changed", nullptr, {{"step", 2}});
    EXPECT_EQ(calls, 2);
}
