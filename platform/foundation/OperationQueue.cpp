/*
 * Runs queued closures one at a time on a single worker thread. The worker shares State with the
 * queue through a shared_ptr, so it can outlive the queue. Each added operation begins one
 * main-loop activity, which ends after it runs or when it is cancelled unrun. Destruction drops
 * waiting work and sets stopping. It then either joins the worker, or, in handToMainLoop mode with
 * an operation running, leaves the worker to post its own join to the main loop.
 */
#include "platform/foundation/OperationQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/foundation/RunLoop.h"

namespace platform {

struct OperationQueue::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> waiting;
    bool running = false;
    bool stopping = false;
    bool handedToMainLoop = false;
    std::thread worker;

    ~State() {
        if (worker.joinable()) {
            worker.detach();  // only when the main loop never turned again to join it
        }
    }

    void work(const std::shared_ptr<State>& self) {
        std::unique_lock lock(mutex);
        while (true) {
            changed.wait(lock, [this] { return stopping || !waiting.empty(); });
            if (stopping) {
                if (handedToMainLoop) {
                    // The posted block captures self, keeping State and its thread object alive
                    // until the main loop joins the worker; the worker returns right after
                    // posting, so that join does not wait long.
                    RunLoop::main().post([self] {
                        self->worker.join();
                        RunLoop::main().endActivity();
                    });
                }
                return;
            }
            auto operation = std::move(waiting.front());
            waiting.pop_front();
            running = true;
            // The lock is released while the operation runs, so adding, counting and cancelling do
            // not block on it.
            lock.unlock();
            operation();
            RunLoop::main().endActivity();
            lock.lock();
            running = false;
            // Wakes waitUntilAllOperationsAreFinished as well as the worker's own wait.
            changed.notify_all();
        }
    }
};

OperationQueue::OperationQueue(Shutdown shutdown) : _shutdown(shutdown), _state(std::make_shared<State>()) {
    _state->worker = std::thread([state = _state] { state->work(state); });
}

OperationQueue::~OperationQueue() {
    cancelAllOperations();
    bool handed = false;
    {
        std::lock_guard lock(_state->mutex);
        _state->stopping = true;
        // Handing over happens only when something is running; with the worker idle, the join
        // below returns promptly in either mode.
        handed = _shutdown == Shutdown::handToMainLoop && _state->running;
        _state->handedToMainLoop = handed;
    }
    if (handed) {
        RunLoop::main().beginActivity();  // ended once the main loop has joined the worker
    }
    _state->changed.notify_all();
    if (!handed) {
        _state->worker.join();
    }
}

void OperationQueue::postToMainLoop(std::function<void()> block) { RunLoop::main().post(std::move(block)); }

void OperationQueue::addOperation(std::function<void()> operation) {
    RunLoop::main().beginActivity();
    {
        std::lock_guard lock(_state->mutex);
        _state->waiting.push_back(std::move(operation));
    }
    _state->changed.notify_all();
}

void OperationQueue::cancelAllOperations() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(_state->mutex);
        dropped.swap(_state->waiting);
    }
    // One endActivity per dropped operation balances the beginActivity each received in
    // addOperation.
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        RunLoop::main().endActivity();
    }
}

int OperationQueue::operationCount() const {
    std::lock_guard lock(_state->mutex);
    return static_cast<int>(_state->waiting.size()) + (_state->running ? 1 : 0);
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(_state->mutex);
    _state->changed.wait(lock, [this] { return _state->waiting.empty() && !_state->running; });
}

}  // namespace platform
