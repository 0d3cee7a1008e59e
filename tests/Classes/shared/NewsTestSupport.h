#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/LocationManager.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"
#include "support/WindowedScreenTest.h"

namespace news_test {

// 2012-09-04 12:00 UTC, after the newsroom's news was published.
constexpr double noon = 1'346'760'000;

// The News tab's and the weather's screens on the main thread, in a home of
// their own, against a newsroom of their own (the shipped content, or an
// empty folder the test fills), in English, with a frozen clock and the
// phone in Bergen with the position allowed. show() puts a screen in a
// window under a navigation bar.
class NewsScreenTest : public WindowedScreenTest {
protected:
    explicit NewsScreenTest(bool shippedContent = true)
        : server(shippedContent ? std::make_unique<NewsroomFixture>()
                                : std::make_unique<NewsroomFixture>(NewsroomFixture::TemporaryContent{})) {}

    int getsOf(const std::string& host, const std::string& path) {
        return static_cast<int>(server->newsroom().requestsFor(host, path).size());
    }

    TemporaryHome home;
    std::unique_ptr<NewsroomFixture> server;
    TestEnvironment environment{noon};  // after the newsroom: it ends while the newsroom is there
};

}  // namespace news_test
