/*
 * Checks bindWeak and the main-loop plumbing around it. A binding calls its member function with
 * the bound arguments before the call's own. It holds its target only weakly, so a call made after
 * the target is gone does nothing. It works as the callback of a posted task, a timer and an
 * OperationQueue reply. The queue tests drive RunLoop::main() from the test thread and check which
 * thread runs replies and what happens when a queue is destroyed during an operation.
 */
#include "platform/foundation/WeakBind.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

struct Listener {
    std::vector<std::string> heard;
    void hear(const std::string& what) { heard.push_back(what); }
    void hearNumbered(int number, const std::string& what) { heard.push_back(std::to_string(number) + " " + what); }
    void tick() { heard.push_back("tick"); }
};

// An operation that waits until the test opens the gate.
class Gate {
public:
    void open() {
        std::lock_guard lock(_mutex);
        _open = true;
        _changed.notify_all();
    }
    // Blocks until open has been called. The predicate makes it return at once if open came first
    // and guards against spurious wakeups.
    void pass() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _open; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _open = false;
};

class WeakBindTest : public ::testing::Test {
protected:
    TestEnvironment environment;
};

TEST_F(WeakBindTest, ACallReachesALiveTargetWithTheBoundArgumentsFirst) {
    auto listener = std::make_shared<Listener>();
    // 7 is bound and arrived comes with the call, so the method gets 7 and then arrived, which it
    // records as one line.
    std::function<void(const std::string&)> call = bindWeak(listener, &Listener::hearNumbered, 7);
    call("arrived");
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"7 arrived"}));
}

TEST_F(WeakBindTest, ACallToATargetThatHasGoneDoesNothing) {
    auto listener = std::make_shared<Listener>();
    std::weak_ptr<Listener> watched = listener;
    RunLoop::main().post(bindWeak(listener, &Listener::hear, std::string("posted")));
    // Dropping the only other owner must end the listener even though the posted binding still
    // waits in the loop.
    listener.reset();
    EXPECT_TRUE(watched.expired()) << "the binding does not keep its target";
    // Running the posted call after the listener is gone must not touch it, and the loop still
    // drains within the time limit.
    EXPECT_TRUE(RunLoop::main().runUntilIdle(30));
}

TEST_F(WeakBindTest, ArgumentsTheMethodDoesNotTakeAreLeftOut) {
    auto listener = std::make_shared<Listener>();
    auto timer = Timer::scheduledTimer(1, false, bindWeak(listener, &Listener::tick));
    // Moves the test clock one second so the one-second timer is due; runOnce(0) then fires it.
    Clock::advance(1);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"tick"}));
}

TEST_F(WeakBindTest, AQueueHandsItsResultToTheReplyOnTheMainThread) {
    OperationQueue queue;
    auto listener = std::make_shared<Listener>();
    std::thread::id replyThread;
    queue.addOperation([] { return std::string("read"); },
                       [&, listener](std::string result) {
                           replyThread = std::this_thread::get_id();
                           listener->hear(result);
                       });
    EXPECT_TRUE(RunLoop::main().runUntilIdle(30));
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"read"}));
    // The reply runs on the thread that drives the main loop, which here is the test thread.
    EXPECT_EQ(replyThread, std::this_thread::get_id());
}

TEST_F(WeakBindTest, AQueueHandedToTheMainLoopEndsWithoutWaitingForItsOperation) {
    Gate gate;
    auto listener = std::make_shared<Listener>();
    bool started = false;
    std::mutex startedMutex;
    auto queue = std::make_unique<OperationQueue>(OperationQueue::Shutdown::handToMainLoop);
    queue->addOperation(
        [&] {
            {
                std::lock_guard lock(startedMutex);
                started = true;
            }
            // Held here until gate.open(), so the queue is destroyed while this operation is still
            // running.
            gate.pass();
            return std::string("late");
        },
        bindWeak(listener, &Listener::hear));
    // Queued behind the blocked operation; it never starts, so its reply never runs.
    queue->addOperation([] { return std::string("never started"); }, bindWeak(listener, &Listener::hear));
    // Drives the main loop until the worker has really started. started is read under startedMutex
    // because the worker thread writes it.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            std::lock_guard lock(startedMutex);
            return started;
        },
        30));

    queue.reset();  // returns while the operation waits at the gate
    EXPECT_GT(RunLoop::main().outstandingActivities(), 0) << "the main loop owns the worker's end";
    gate.open();
    EXPECT_TRUE(RunLoop::main().runUntilIdle(30));
    EXPECT_EQ(RunLoop::main().outstandingActivities(), 0);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"late"}))
        << "the running operation ends; the rest are dropped";
}

}  // namespace
