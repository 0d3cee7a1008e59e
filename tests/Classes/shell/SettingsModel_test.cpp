/*
 * Checks the static SettingsModel in a temporary home. Each set or reset is read back both through
 * the model and straight from the preferences file, and a restart of the home shows an array
 * survives. Storing an empty Value or reading a missing key yields none, and resetting an absent
 * key does no harm.
 */
#include "screens/SettingsModel.h"

#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.h"
#include "support/TemporaryHome.h"

using namespace platform;

TEST(SettingsModelTest, EveryChangeIsOnDiskBeforeTheCallReturns) {
    TemporaryHome home;
    // Reads the preferences file through a new UserDefaults on each call, not through
    // SettingsModel, so it sees only what has been written to disk.
    auto onDisk = [&](const std::string& key) { return UserDefaults(home.preferencesPath()).objectForKey(key); };

    SettingsModel::setSettingsValueForKey("twitterUserName", "vela_morvik");
    EXPECT_EQ(onDisk("twitterUserName"), Value("vela_morvik"));
    EXPECT_EQ(SettingsModel::getSettingsValueForKey("twitterUserName"), Value("vela_morvik"));

    SettingsModel::setSettingsValueForKey("tabBarOrder", Value::array({"Live", "push"}));
    // The array is read back after the home restarts, so it must come from the file.
    home.restart();
    EXPECT_EQ(SettingsModel::getSettingsValueForKey("tabBarOrder"), Value::array({"Live", "push"}));

    SettingsModel::resetSettingsValueForKey("twitterUserName");
    EXPECT_TRUE(onDisk("twitterUserName").isNone());
    EXPECT_TRUE(SettingsModel::getSettingsValueForKey("twitterUserName").isNone());

    SettingsModel::setSettingsValueForKey("tabBarOrder", Value());
    EXPECT_TRUE(onDisk("tabBarOrder").isNone()) << "storing nothing removes the key";
}

TEST(SettingsModelTest, AMissingKeyReadsAsNothing) {
    TemporaryHome home;
    Value missing = SettingsModel::getSettingsValueForKey("activeTab");
    EXPECT_TRUE(missing.isNone());
    // A none Value reads as 0 as an integer and as false as a flag.
    EXPECT_EQ(missing.integer(), 0);
    EXPECT_FALSE(missing.flag());
    SettingsModel::resetSettingsValueForKey("activeTab");  // nothing to remove, nothing breaks
    EXPECT_TRUE(SettingsModel::getSettingsValueForKey("activeTab").isNone());
}
