#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace newsroom {

// Runs jobs on up to `most` threads, starting a thread only when a job finds
// none free. The server's connections each hold a thread while kept alive, so
// the pool must be able to grow to many; most runs (a launch of the program
// against the newsroom inside it) open a handful, and a thread never started
// costs nothing to start or to end. Threads stay until shutdown.
class OnDemandThreadPool {
public:
    explicit OnDemandThreadPool(std::size_t most);
    ~OnDemandThreadPool();
    OnDemandThreadPool(const OnDemandThreadPool&) = delete;
    OnDemandThreadPool& operator=(const OnDemandThreadPool&) = delete;

    // Jobs beyond what `most` threads can take wait for a free one, in order.
    void enqueue(std::function<void()> job);
    // Runs the jobs still waiting, then ends and joins every thread. Jobs
    // enqueued after it are not run.
    void shutdown();

    std::size_t threadsStarted() const;
    // Threads waiting for a job.
    std::size_t freeThreads() const;
    // Whether a job waits that no thread is free or can be started for.
    bool isFull() const;

private:
    void work();

    const std::size_t _most;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    std::vector<std::thread> _threads;
    std::size_t _free = 0;  // threads waiting for a job
    std::size_t _started = 0;
    bool _stopping = false;
};

}  // namespace newsroom
