#pragma once

#include <functional>
#include <memory>

namespace platform {

// A serial queue: one operation at a time, in order, on the queue's own worker
// thread. Work on it hands its results to the main thread with
// RunLoop::main().post(). While operations are queued or running the main
// loop counts them as outstanding activity.
class OperationQueue {
public:
    OperationQueue();
    ~OperationQueue();  // waits for the running operation; drops the rest
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void addOperation(std::function<void()> operation);
    void cancelAllOperations();  // drops operations that have not started
    int operationCount() const;  // queued and running
    void waitUntilAllOperationsAreFinished();

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace platform
