#pragma once

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "support/TemporaryHome.h"

// The shell's screens are tested on the main thread, in a home of their own,
// in English, in Oslo's time zone, with a fresh application, an upright
// iPhone on system 5.1 and a frozen clock (2012-05-01 10:00 UTC, 12:00 in Oslo).
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RunLoop::main().adoptCurrentThread();
        platform::Clock::setNow(platform::Date(1'335'866'400));
        platform::Localization::setLanguage("en");
        platform::TimeZone::setDefault("Europe/Oslo");
        resetToolkit();
    }
    void TearDown() override {
        resetToolkit();
        platform::RunLoop::main().runUntilIdle(1);
        platform::Clock::useSystemTime();
        platform::Localization::useLanguageFromEnvironment();
        platform::TimeZone::resetDefaultTimeZone();
    }
    static void resetToolkit() {
        platform::PresentedAlerts::clear();
        platform::Application::sharedApplication()->reset();
        platform::Screen::mainScreen()->reset();
        platform::Device::currentDevice()->reset();
        platform::View::setCurrentFirstResponder(nullptr);
        platform::Interaction::settle();
    }

    TemporaryHome home;
};
