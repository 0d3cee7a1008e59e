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

namespace news_test {

// 2012-09-04 12:00 UTC, after the newsroom's news was published.
constexpr double noon = 1'346'760'000;

// The News tab's and the weather's screens on the main thread, in a home of
// their own, against a newsroom of their own (the shipped content, or an
// empty folder the test fills), in English, with a frozen clock and the
// phone in Bergen with the position allowed. show() puts a screen in a
// window under a navigation bar.
class NewsScreenTest : public ::testing::Test {
protected:
    explicit NewsScreenTest(bool shippedContent = true)
        : server(shippedContent ? std::make_unique<NewsroomFixture>()
                                : std::make_unique<NewsroomFixture>(NewsroomFixture::TemporaryContent{})) {}

    void SetUp() override {
        platform::RunLoop::main().adoptCurrentThread();
        platform::Clock::setNow(platform::Date(noon));
        platform::Localization::setLanguage("en");
        platform::TimeZone::setDefault("Europe/Oslo");
        platform::LocationManager::resetSimulation();
        resetToolkit();
    }
    void TearDown() override {
        settle();
        navigation.reset();
        window.reset();
        resetToolkit();
        platform::RunLoop::main().runUntilIdle(10);
        platform::LocationManager::resetSimulation();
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

    void show(const std::shared_ptr<platform::ViewController>& root) {
        navigation = std::make_shared<platform::NavigationController>(root);
        window = std::make_shared<platform::Window>();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
    }
    static void settle() {
        platform::Interaction::settle();
        EXPECT_TRUE(platform::RunLoop::main().runUntilIdle(20)) << "the screens did not come to rest";
        platform::Interaction::settle();
    }
    int getsOf(const std::string& host, const std::string& path) {
        return static_cast<int>(server->newsroom().requestsFor(host, path).size());
    }

    TemporaryHome home;
    std::unique_ptr<NewsroomFixture> server;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::NavigationController> navigation;
};

}  // namespace news_test
