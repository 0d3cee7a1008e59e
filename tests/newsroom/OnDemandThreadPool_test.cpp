// The newsroom's connection threads: started when a connection finds none
// free, never more than allowed, every job run by shutdown.

#include "newsroom/src/OnDemandThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Jobs that hold their thread until released, and what they did.
class HeldJobs {
public:
    // Each job takes the shared mutex, records its number as running, wakes any waiter, then waits
    // for release before recording its finish. notify_all is needed because waitUntilRunning and
    // the other held jobs all wait on the same condition variable.
    std::function<void()> job(int number) {
        return [this, number] {
            std::unique_lock lock(_mutex);
            _running.push_back(number);
            _changed.notify_all();
            _changed.wait(lock, [this] { return _released; });
            _finished.push_back(number);
            _changed.notify_all();
        };
    }
    // Blocks until at least count jobs have started.
    void waitUntilRunning(std::size_t count) {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _running.size() >= count; });
    }
    void release() {
        std::lock_guard lock(_mutex);
        _released = true;
        _changed.notify_all();
    }
    std::vector<int> running() {
        std::lock_guard lock(_mutex);
        return _running;
    }
    std::vector<int> finished() {
        std::lock_guard lock(_mutex);
        return _finished;
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<int> _running;
    std::vector<int> _finished;
    bool _released = false;
};

// Spins until the pool reports exactly count idle threads.
void waitForFreeThreads(const newsroom::OnDemandThreadPool& pool, std::size_t count) {
    while (pool.freeThreads() != count) {
        std::this_thread::yield();
    }
}

TEST(OnDemandThreadPoolTest, ABusyPoolGrowsToItsLimitAndTheRestWait) {
    newsroom::OnDemandThreadPool pool(2);
    HeldJobs jobs;
    EXPECT_EQ(pool.threadsStarted(), 0u) << "nothing is started before a job comes";
    for (int number = 1; number <= 4; ++number) {
        pool.enqueue(jobs.job(number));
    }
    jobs.waitUntilRunning(2);
    EXPECT_EQ(jobs.running().size(), 2u) << "two threads, two jobs at once";
    EXPECT_EQ(pool.threadsStarted(), 2u);
    jobs.release();
    pool.shutdown();
    EXPECT_EQ(jobs.finished().size(), 4u) << "shutdown runs the waiting jobs first";
    std::vector<int> running = jobs.running();
    // The first two jobs ran at the same time, so their order is not fixed. Sorting just those two
    // checks that jobs 1 and 2 started before 3 and 4.
    std::sort(running.begin(), running.begin() + 2);
    EXPECT_EQ(std::vector<int>(running.begin(), running.begin() + 2), (std::vector<int>{1, 2}))
        << "the first jobs come first";
}

TEST(OnDemandThreadPoolTest, JobsOneAfterAnotherShareOneThread) {
    newsroom::OnDemandThreadPool pool(32);
    for (int round = 0; round < 5; ++round) {
        std::mutex mutex;
        std::condition_variable done;
        bool ran = false;
        pool.enqueue([&] {
            std::lock_guard lock(mutex);
            ran = true;
            done.notify_all();
        });
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return ran; });
        lock.unlock();
        // Waiting until the thread is free again before the next round lets it be reused, so one
        // thread serves all five jobs.
        waitForFreeThreads(pool, 1);
    }
    EXPECT_EQ(pool.threadsStarted(), 1u);
    pool.shutdown();
    bool ranAfterShutdown = false;
    // A job enqueued after shutdown is not run, and a second shutdown returns without running it.
    pool.enqueue([&] { ranAfterShutdown = true; });
    pool.shutdown();
    EXPECT_FALSE(ranAfterShutdown);
}

}  // namespace
