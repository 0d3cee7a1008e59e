#pragma once

#include <string>

// What every test that touches the platform stands on, held as a member of
// its fixture after the home and the newsroom it uses, so that it ends while
// they are still there (like a task environment): the test's thread is the
// main thread, the clock stands still at `frozenNow` until the test moves it,
// and every shared instance (application, screen, device, alerts, shared
// screens, language, time zone, ...) is as made, when the test starts and again
// when it ends.
//
//     class FeedTest : public ::testing::Test {
//     protected:
//         TemporaryHome home;
//         NewsroomFixture server;
//         TestEnvironment environment;
//         ...
//     };
class TestEnvironment {
public:
    static constexpr double defaultNow = 1'340'000'000;  // 2012-06-18 06:13:20 UTC

    explicit TestEnvironment(double frozenNow = defaultNow);
    // Puts the shared instances back, lets the loop come to rest and the
    // clock run again.
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    // Runs the main loop until nothing is posted and no connection or queued
    // operation is outstanding, with the windows laid out; a test fails if
    // that state never comes (`what` names what did not come to rest). Timers
    // wait for the clock to be moved.
    static void runUntilIdle(const std::string& what = "the loop");

    // Puts every shared instance back as made, now.
    static void resetSharedInstances();

    // Runs the posted work that is ready and lays the windows out, without
    // waiting for connections or queues.
    static void runReadyWork();
};
