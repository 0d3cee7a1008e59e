// The deployment's host names, read once and again only when hosts.plist is
// another file or has changed.

#include "Classes/shared/VelaDeploymentHosts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/Bundle.h"

using namespace platform;

namespace {

class DeploymentHostsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the fixture's address make the directory names unique to this run and
        // this test.
        std::string name = "vela-hosts-" + std::to_string(::getpid()) + "-" +
                           std::to_string(reinterpret_cast<std::uintptr_t>(this));
        first = std::filesystem::temp_directory_path() / (name + "-a");
        second = std::filesystem::temp_directory_path() / (name + "-b");
        writeHosts(first, "m.first.test");
        writeHosts(second, "m.second.test");
    }
    void TearDown() override {
        // The default main bundle is restored before the directories are removed, so nothing is
        // left pointing at a deleted package.
        Bundle::useDefaultMainBundle();
        std::filesystem::remove_all(first);
        std::filesystem::remove_all(second);
    }
    static void writeHosts(const std::filesystem::path& package, const std::string& mobileWeb) {
        std::filesystem::create_directories(package);
        // Truncating makes each write replace the whole file, so it never appends a second
        // dictionary.
        std::ofstream(package / "hosts.plist", std::ios::trunc)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>mobileWeb</key><string>"
            << mobileWeb << "</string></dict></plist>\n";
    }
    std::filesystem::path first;
    std::filesystem::path second;
};

TEST_F(DeploymentHostsTest, AnotherPackageOrAChangedFileIsReadAgain) {
    Bundle::setMainBundlePath(first.string());
    EXPECT_EQ(VelaDeploymentHosts::hostForRole(VelaDeploymentHosts::mobileWeb), "m.first.test");
    // Pointing the main bundle at the second package must give that package's host, not the one
    // read before.
    Bundle::setMainBundlePath(second.string());
    EXPECT_EQ(VelaDeploymentHosts::hostForRole(VelaDeploymentHosts::mobileWeb), "m.second.test");

    writeHosts(second, "m.changed-and-longer.test");
    EXPECT_EQ(VelaDeploymentHosts::hostForRole(VelaDeploymentHosts::mobileWeb), "m.changed-and-longer.test");
    // The new name has the same 25 characters as the one before, so the file size stays the same.
    // Only the modification time, moved a second later, tells the two contents apart, even where
    // the filesystem stamps times coarsely.
    writeHosts(second, "m.changed-same-sizes.test");
    std::filesystem::last_write_time(
        second / "hosts.plist", std::filesystem::last_write_time(second / "hosts.plist") + std::chrono::seconds(1));
    EXPECT_EQ(VelaDeploymentHosts::hostForRole(VelaDeploymentHosts::mobileWeb), "m.changed-same-sizes.test");
}

}  // namespace
