#pragma once

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/LocationManager.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TweetComposeViewController.h"
#include "platform/ui/View.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

// Every toolkit test starts on the main thread with a frozen clock, a fresh
// application, an upright iPhone, no alerts and a home of its own (what the
// toolkit writes, such as the mail outbox, goes there), and leaves them that way.
class ToolkitTest : public ::testing::Test {
protected:
    TemporaryHome home;
    TestEnvironment environment;  // after the home: it ends while the home is there

    void TearDown() override {
        // Layout passes that keep asking for more would spin the program's loop.
        EXPECT_TRUE(platform::RunLoop::main().runUntilIdle(30)) << "the screens came to rest";
    }
};
