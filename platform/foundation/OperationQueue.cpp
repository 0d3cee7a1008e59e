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
    std::thread worker;

    void work() {
        std::unique_lock lock(mutex);
        while (true) {
            changed.wait(lock, [this] { return stopping || !waiting.empty(); });
            if (stopping) {
                return;
            }
            auto operation = std::move(waiting.front());
            waiting.pop_front();
            running = true;
            lock.unlock();
            operation();
            RunLoop::main().endActivity();
            lock.lock();
            running = false;
            changed.notify_all();
        }
    }
};

OperationQueue::OperationQueue() : _state(std::make_shared<State>()) {
    _state->worker = std::thread([state = _state.get()] { state->work(); });
}

OperationQueue::~OperationQueue() {
    cancelAllOperations();
    {
        std::lock_guard lock(_state->mutex);
        _state->stopping = true;
    }
    _state->changed.notify_all();
    _state->worker.join();
}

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
