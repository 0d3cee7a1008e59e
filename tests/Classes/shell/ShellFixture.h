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
#include "support/TestEnvironment.h"

// The shell's screens are tested on the main thread, in a home of their own,
// in English, in Oslo's time zone, with a fresh application, an upright
// iPhone on system 5.1 and a frozen clock (2012-05-01 10:00 UTC, 12:00 in Oslo).
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Localization::setLanguage("en");
        platform::TimeZone::setDefault("Europe/Oslo");
    }

    TemporaryHome home;
    TestEnvironment environment{1'335'866'400};  // after the home: it ends while the home is there
};
