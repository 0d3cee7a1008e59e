#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/Localization.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/TestEnvironment.h"

// Screens tested in English, in Oslo's time zone, shown in a window under a
// navigation bar. The fixture that derives from it holds the home, the
// newsroom and then the TestEnvironment, so that the environment ends while
// they are still there.
class WindowedScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Localization::setLanguage("en");
        platform::TimeZone::setDefault("Europe/Oslo");
    }
    void TearDown() override {
        settle();
        navigation.reset();
        window.reset();
    }

    void show(const std::shared_ptr<platform::ViewController>& root) {
        navigation = std::make_shared<platform::NavigationController>(root);
        window = std::make_shared<platform::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
    }
    // Lets the screens finish what they started: queues, connections, posts.
    static void settle() { TestEnvironment::runUntilIdle("the screens"); }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::NavigationController> navigation;
};
