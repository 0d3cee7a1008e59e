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

// Every toolkit test starts on the main thread with a frozen clock, a fresh
// application, an upright iPhone, no alerts and a home of its own (what the
// toolkit writes, such as the mail outbox, goes there), and leaves them that way.
class ToolkitTest : public ::testing::Test {
protected:
    TemporaryHome home;

    void SetUp() override {
        platform::RunLoop::main().adoptCurrentThread();
        platform::Clock::setNow(platform::Date(1'340'000'000));
        resetToolkit();
    }
    void TearDown() override {
        // Layout passes that keep asking for more would spin the program's loop.
        EXPECT_TRUE(platform::RunLoop::main().runUntilIdle(1)) << "the screens came to rest";
        resetToolkit();
        platform::RunLoop::main().runUntilIdle(1);
        platform::Clock::useSystemTime();
    }
    static void resetToolkit() {
        platform::PresentedAlerts::clear();
        platform::Application::sharedApplication()->reset();
        platform::Screen::mainScreen()->reset();
        platform::Device::currentDevice()->reset();
        platform::View::setCurrentFirstResponder(nullptr);
        platform::LocationManager::resetSimulation();
        platform::MailComposeViewController::setCanSendMail(true);
        platform::TweetComposeViewController::setCanSendTweet(true);
        platform::Interaction::settle();
    }
};
