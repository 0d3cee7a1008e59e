#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

using namespace platform;

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().adoptCurrentThread();
        Clock::setNow(Date(1'000'000));
    }
    void TearDown() override {
        RunLoop::main().runUntilIdle(30);
        Clock::useSystemTime();
    }
};

TEST_F(RunLoopTest, TimersFireByTheTestClock) {
    int fired = 0;
    auto timer = Timer::scheduledTimer(10, false, [&](Timer&) { ++fired; });
    RunLoop::main().runOnce(0);
    EXPECT_EQ(fired, 0);
    Clock::advance(9.9);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(fired, 0);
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
    for (int i = 0; i < 5; ++i) {
        Clock::advance(5);
        RunLoop::main().runOnce(0);
    }
    EXPECT_EQ(fired, 2);
}

TEST_F(RunLoopTest, WorkFromAnotherThreadRunsOnTheMainThread) {
    bool ranOnMain = false;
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

TEST_F(RunLoopTest, RunUntilGivesUpAfterItsTimeOut) {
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
    observer.reset();
    center.postNotificationName("Changed", nullptr, {{"step", 2}});
    EXPECT_EQ(calls, 2);
}
