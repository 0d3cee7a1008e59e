#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstances.h"
#include "platform/ui/Interaction.h"

namespace {

// Only a guard against a test that hangs: the wait ends when the loop is idle,
// whatever the machine's speed.
constexpr double hangGuardSeconds = 120;
// Work a test left behind is not the test's result: it gets a while to end.
constexpr double cleanupGuardSeconds = 10;

}  // namespace

TestEnvironment::TestEnvironment(double frozenNow) {
    platform::RunLoop::main().adoptCurrentThread();
    platform::Clock::setNow(platform::Date(frozenNow));
    resetSharedInstances();
}

TestEnvironment::~TestEnvironment() {
    // Screens and connections the test left go now, while the home and the
    // newsroom declared before the environment are still there.
    resetSharedInstances();
    platform::RunLoop::main().runUntilIdle(cleanupGuardSeconds);
    platform::Clock::useSystemTime();
}

void TestEnvironment::runUntilIdle(const std::string& what) {
    platform::Interaction::settle();
    EXPECT_TRUE(platform::RunLoop::main().runUntilIdle(hangGuardSeconds)) << what << " did not come to rest";
    platform::Interaction::settle();
}

void TestEnvironment::resetSharedInstances() {
    platform::SharedInstances::resetAll();
    runReadyWork();
}

void TestEnvironment::runReadyWork() { platform::Interaction::settle(); }
