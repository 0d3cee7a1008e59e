#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/shell/velaMorvikAppDelegate.h"
#include "platform/foundation/Value.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

// The application launched as the platform launches it, in a fresh home,
// against an in-process newsroom, on a frozen clock, in English. Each test
// launches it (launch()) after preparing the user defaults it needs; relaunch()
// terminates it and starts it again in the same home, as a new process would.
class LaunchedApplicationTest : public ::testing::Test {
protected:
    static constexpr double startTime = 1'340'000'000;  // 2012-06-18 06:13:20 UTC

    void SetUp() override;
    void TearDown() override;

    void launch(const platform::Value& launchOptions = {});
    void relaunch(const platform::Value& launchOptions = {});
    void terminate();
    // Runs the loop until no connection or queued work is left.
    static void settle() { TestEnvironment::runUntilIdle("the application"); }

    // What the reader sees.
    static std::string screen();
    static std::string tabBarLine();
    // The rows of the More list, as the reader sees them after choosing More.
    std::vector<std::string> moreListRows();
    // The tabs' identifiers in their current order.
    std::vector<std::string> tabIdentifiers() const;
    std::string selectedTabIdentifier() const;

    // The user defaults, as stored on disk.
    platform::Value storedValue(const std::string& key) const;
    void storeValue(const std::string& key, const platform::Value& value) const;

    // A push notification opened from outside: the application is in the
    // background when it arrives and becomes active afterwards.
    void openNotification(const platform::Value& payload);

    TemporaryHome home;
    NewsroomFixture server;
    TestEnvironment environment{startTime};  // after the newsroom: it ends while the newsroom is there
    std::shared_ptr<velaMorvikAppDelegate> app;
};
