/*
 * Tests a scoped signal guard for SIGINT and SIGTERM. While the guard exists, a first signal is
 * only noted and a second ends the process. Its destruction restores the earlier handling.
 */
#include "app/browser/Interruption.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

// Reads the current disposition without changing it, since the new action passed is null.
bool handledByDefault(int signal) {
    struct sigaction current{};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

}  // namespace

TEST(InterruptionTest, TheFirstSignalIsNotedAndTheHandlingBeforeComesBackAfterwards) {
    // The checks made after each scope rely on both signals starting with default handling.
    ASSERT_TRUE(handledByDefault(SIGINT));
    ASSERT_TRUE(handledByDefault(SIGTERM));
    for (int signal : {SIGINT, SIGTERM}) {
        {
            Interruption interruption;
            EXPECT_FALSE(interruption.isRequested());
            std::raise(signal);
            EXPECT_TRUE(interruption.isRequested()) << signal;
        }
        EXPECT_TRUE(handledByDefault(signal)) << signal;
    }
}

TEST(InterruptionDeathTest, ASecondSignalEndsTheProgramAtOnce) {
    // Each death test re-executes the test binary, so the child starts without the parent's
    // threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGINT, SIGTERM}) {
        // Exit codes 1 and 2 mark a missed first or second signal. Passing needs 128 plus the
        // signal number, which is 130 for SIGINT on POSIX.
        EXPECT_EXIT(
            {
                Interruption interruption;
                std::raise(signal);
                if (!interruption.isRequested()) {
                    std::_Exit(1);
                }
                std::raise(signal);
                std::_Exit(2);
            },
            ::testing::ExitedWithCode(128 + signal), "")
            << signal;
    }
}
