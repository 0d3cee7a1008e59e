/*
 * Runs one detached thread that owns a transfer group. Other threads hand it start and cancel
 * commands through a mutex-guarded queue and then wake the group, and the thread applies the
 * queued commands between runs of the group. The state is allocated once and never freed, because
 * the thread uses it for the life of the process.
 */
#include "platform/foundation/URLLoadingThread.h"

#include <deque>
#include <mutex>
#include <thread>

#include "platform/foundation/URLTransfer.h"

namespace platform {

namespace {

// Few connections carry many requests: the newsroom serves each open
// connection with one thread, so hundreds of idle connections would starve it.
constexpr URLTransferGroup::Limits connectionLimits{6, 16};

}  // namespace

struct URLLoadingThread::State {
    struct Command {
        std::shared_ptr<URLTransfer> transfer;
        URLTransferGroup::Completion completion;  // empty: cancel
    };

    std::mutex mutex;
    std::deque<Command> commands;
    URLTransferGroup group{connectionLimits};

    void run() {
        while (true) {
            applyCommands();
            // A longer slice when the group has no transfers.
            group.run(group.empty() ? 10.0 : 1.0);
        }
    }

    void applyCommands() {
        std::deque<Command> pending;
        {
            std::lock_guard lock(mutex);
            // Swapping under the lock lets add, remove and whatever they trigger run without
            // holding the mutex, so enqueuing threads wait only for the swap.
            pending.swap(commands);
        }
        // Commands are applied in the order they were queued, so a cancel queued after its start
        // removes a transfer that was already added.
        for (auto& command : pending) {
            if (command.completion) {
                group.add(std::move(command.transfer), std::move(command.completion));
            } else {
                group.remove(command.transfer.get());
            }
        }
    }

    void enqueue(Command command) {
        {
            std::lock_guard lock(mutex);
            commands.push_back(std::move(command));
        }
        // Called after the lock is released.
        group.wakeUp();
    }
};

URLLoadingThread::URLLoadingThread() : _state(new State) {
    // The thread gets the raw state pointer and is detached, which is why the state must never be
    // freed.
    std::thread([state = _state] { state->run(); }).detach();
}

URLLoadingThread& URLLoadingThread::shared() {
    static URLLoadingThread* thread = new URLLoadingThread;  // lives for the whole process
    return *thread;
}

void URLLoadingThread::start(std::shared_ptr<URLTransfer> transfer, URLTransferGroup::Completion completion) {
    _state->enqueue({std::move(transfer), std::move(completion)});
}

void URLLoadingThread::cancel(std::shared_ptr<URLTransfer> transfer) {
    _state->enqueue({std::move(transfer), nullptr});
}

}  // namespace platform
