#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

// The social network clients are tried against the newsroom's stand-ins for
// Twitter and Facebook, on the main thread with a frozen clock and a window
// whose plain root screen presents the sign-in screens.
class SocialTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_shared<platform::Window>(platform::Rect(0, 0, 320, 480));
        root = std::make_shared<platform::ViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        platform::RunLoop::main().runUntilIdle(30);
        root.reset();
        window.reset();
    }
    // Runs the loop until nothing is under way.
    static void settle() { TestEnvironment::runUntilIdle("the client"); }

    TemporaryHome home;
    NewsroomFixture server;
    TestEnvironment environment;  // after the newsroom: it ends while the newsroom is there
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> root;
};
