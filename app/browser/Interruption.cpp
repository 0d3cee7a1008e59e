/*
 * Sends SIGINT and SIGTERM to noteSignal while an Interruption lives, and restores the saved
 * handling afterwards.
 */
#include "app/browser/Interruption.h"

#include <unistd.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t requested = 0;

void noteSignal(int signal) {
    // A second signal exits at once with 128 + signal, such as 130 for SIGINT.
    if (requested) {
        ::_exit(128 + signal);
    }
    requested = 1;
}

struct sigaction previousInterrupt;
struct sigaction previousTerminate;

}  // namespace

Interruption::Interruption() {
    // Cleared so that a request left from before cannot end a new loop.
    requested = 0;
    struct sigaction handling{};
    handling.sa_handler = noteSignal;
    sigemptyset(&handling.sa_mask);
    ::sigaction(SIGINT, &handling, &previousInterrupt);
    ::sigaction(SIGTERM, &handling, &previousTerminate);
}

Interruption::~Interruption() {
    ::sigaction(SIGINT, &previousInterrupt, nullptr);
    ::sigaction(SIGTERM, &previousTerminate, nullptr);
}

bool Interruption::isRequested() const { return requested != 0; }
