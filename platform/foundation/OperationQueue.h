#pragma once

#include <functional>
#include <memory>
#include <type_traits>

namespace platform {

// A serial queue: one operation at a time, in order, on the queue's own worker
// thread. Work on it hands its results to the main thread with
// RunLoop::main().post(). While operations are queued or running the main
// loop counts them as outstanding activity.
class OperationQueue {
public:
    // What the destructor does about an operation that is running.
    enum class Shutdown {
        waitForRunning,  // blocks until it ends
        // Returns at once: the operation ends on the worker, then the main loop
        // joins the worker (counting it as outstanding activity until then).
        // For a screen's queue, whose operation may wait on a server.
        handToMainLoop,
    };

    explicit OperationQueue(Shutdown shutdown = Shutdown::waitForRunning);
    ~OperationQueue();  // drops the operations that have not started
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void addOperation(std::function<void()> operation);

    // Runs `work` on the queue and hands its result to `reply` on the main
    // thread. Bind the reply weakly (bindWeak) when its target may go first.
    template <typename Work, typename Reply>
    void addOperation(Work work, Reply reply) {
        using Result = std::invoke_result_t<Work&>;
        addOperation([work = std::move(work), reply = std::move(reply)]() mutable {
            auto result = std::make_shared<Result>(work());
            postToMainLoop([reply, result]() mutable { reply(std::move(*result)); });
        });
    }
    void cancelAllOperations();  // drops operations that have not started
    int operationCount() const;  // queued and running
    void waitUntilAllOperationsAreFinished();

    struct State;

private:
    static void postToMainLoop(std::function<void()> block);

    Shutdown _shutdown;
    std::shared_ptr<State> _state;
};

}  // namespace platform
