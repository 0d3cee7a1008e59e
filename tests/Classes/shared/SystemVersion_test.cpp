/*
 * Checks SystemVersion::compare on pairs of version strings, in both argument orders, and checks
 * that isAtLeast follows the version set on the current platform device.
 */
#include "Classes/shared/SystemVersion.h"

#include <gtest/gtest.h>

#include "platform/ui/Device.h"

TEST(SystemVersionTest, VersionsCompareAsNumbersPartByPart) {
    struct Case {
        const char* version;
        const char* other;
        int order;
    } cases[] = {
        {"5.0", "5.0", 0},  {"5", "5.0.0", 0},  {"5.1", "5.0", 1}, {"4.3.5", "5.0", -1},
        {"10.0", "9.1", 1}, {"5.10", "5.9", 1}, {"", "0", 0},      {"6.0b2", "6.0", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemVersion::compare(c.version, c.other), c.order) << c.version << " vs " << c.other;
        // Swapping the arguments must negate the result exactly, so compare may only answer -1, 0
        // or 1 for these pairs.
        EXPECT_EQ(SystemVersion::compare(c.other, c.version), -c.order) << c.other << " vs " << c.version;
    }
}

TEST(SystemVersionTest, TheDevicesVersionDecides) {
    auto device = platform::Device::currentDevice();
    device->setSystemVersion("4.3");
    EXPECT_FALSE(SystemVersion::isAtLeast("5.0"));
    device->setSystemVersion("5.0.1");
    EXPECT_TRUE(SystemVersion::isAtLeast("5.0"));
    // EXPECT does not stop the test on failure, so the device is reset even when a check fails,
    // and later tests see its default version.
    device->reset();
}
