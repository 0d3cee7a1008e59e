/*
 * Runs queued jobs on worker threads that enqueue starts lazily and that stay until shutdown. One
 * mutex guards the queue, the thread list and the counters. Waiting workers count themselves in
 * _free, and enqueue compares that count with the queue length to decide whether a new thread must
 * be started.
 */
#include "newsroom/src/OnDemandThreadPool.h"

#include <utility>

namespace newsroom {

// A limit of zero becomes one, so a queued job always gets a thread.
OnDemandThreadPool::OnDemandThreadPool(std::size_t most) : _most(most == 0 ? 1 : most) {}

OnDemandThreadPool::~OnDemandThreadPool() { shutdown(); }

void OnDemandThreadPool::enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) {
            return;
        }
        _jobs.push_back(std::move(job));
        // Every free thread takes one waiting job; a job left over gets a new thread.
        if (_jobs.size() > _free && _threads.size() < _most) {
            _threads.emplace_back([this] { work(); });
            ++_started;
        }
    }
    _wake.notify_one();
}

void OnDemandThreadPool::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        // Taking the threads out under the lock lets the joins run unlocked, which the workers
        // need in order to drain the queue; a second call, such as the destructor's, finds the
        // list empty.
        threads.swap(_threads);
    }
    _wake.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

std::size_t OnDemandThreadPool::threadsStarted() const {
    std::lock_guard lock(_mutex);
    return _started;
}

std::size_t OnDemandThreadPool::freeThreads() const {
    std::lock_guard lock(_mutex);
    return _free;
}

bool OnDemandThreadPool::isFull() const {
    std::lock_guard lock(_mutex);
    return _jobs.size() > _free && _threads.size() >= _most;
}

void OnDemandThreadPool::work() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            ++_free;
            _wake.wait(lock, [this] { return !_jobs.empty() || _stopping; });
            --_free;
            if (_jobs.empty()) {
                return;  // stopping, and nothing is left to do
            }
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        job();
    }
}

}  // namespace newsroom
