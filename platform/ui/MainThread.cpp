/*
 * Stops the program when a toolkit operation runs off the main run loop's thread, after printing
 * the operation's name.
 */
#include "platform/ui/MainThread.h"

#include <cstdio>
#include <cstdlib>

#include "platform/foundation/RunLoop.h"

namespace platform {

void MainThread::check(const char* operation) {
    if (!RunLoop::main().isMainThread()) {
        std::fprintf(stderr, "%s must be called on the main thread\n", operation);
        std::abort();
    }
}

}  // namespace platform
