#pragma once

#include <memory>

#include "platform/foundation/URLTransferGroup.h"

namespace platform {

class URLTransfer;

// The one thread that carries every asynchronous transfer of the process.
// Completions are called on that thread; owners post what they learn to the
// main run loop. Thread-safe.
class URLLoadingThread {
public:
    static URLLoadingThread& shared();

    void start(std::shared_ptr<URLTransfer> transfer, URLTransferGroup::Completion completion);
    // The transfer goes without calling its completion (unless it already ended).
    void cancel(std::shared_ptr<URLTransfer> transfer);

    struct State;

private:
    URLLoadingThread();
    ~URLLoadingThread() = delete;  // lives for the whole process

    State* _state;
};

}  // namespace platform
