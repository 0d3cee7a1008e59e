/*
 * Checks how Bundle turns resource names into paths inside a package folder and reads their bytes.
 * The fixture builds a small package and places one file just outside it. Most tests make their
 * own Bundle from the fixture root. The main-bundle tests instead change process-wide state
 * through setMainBundlePath or the VELA_RESOURCES variable, and TearDown restores the default main
 * bundle. Every lookup is expected to return a full path under the root, or an empty string when
 * nothing may be found.
 */
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/foundation/FileManager.h"
#include "support/TemporaryHome.h"

using platform::Bundle;
using platform::Data;
using platform::FileManager;

namespace {

// A small package in a temporary folder, and a file just outside it.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The package sits one level below the temporary home, so home.path()/secret.plist can
        // only be reached by leaving the package.
        root = home.path() + "/package";
        // The empty entry makes the root first; sub is never created alone, so createDirectory has
        // to make intermediate folders for the sub/deeper assertion to hold.
        for (const char* folder : {"", "/images", "/en.lproj", "/sub/deeper"}) {
            ASSERT_TRUE(FileManager::createDirectory(root + folder));
        }
        for (const char* file :
             {"/cache.plist", "/velamorvik.plist", "/logo.jpg", "/logo.gif", "/images/placeholder.png",
              "/en.lproj/Localizable.strings", "/sub/deeper/x.txt", "/noextension"}) {
            // Each file holds its own relative path as text, so a read can be matched to the file
            // it came from.
            ASSERT_TRUE(FileManager::writeAtomically(root + file, std::string_view(file)));
        }
        ASSERT_TRUE(FileManager::writeAtomically(home.path() + "/secret.plist", std::string_view("secret")));
    }

    // Restores the main bundle that setMainBundlePath replaced, so a change made in one test never
    // reaches the next.
    void TearDown() override { Bundle::useDefaultMainBundle(); }

    TemporaryHome home;
    std::string root;
};

}  // namespace

TEST_F(BundleTest, ResourcesAreFoundByNameTypeAndFolder) {
    Bundle bundle(root);
    struct Case {
        std::string name;
        std::string type;
        std::string directory;
        std::string expected;
    };
    // Each row gives name, type, directory and the expected path. An empty expected path means the
    // lookup must fail: a wrong type, a folder, an empty name, or any name or directory that
    // climbs out of the root with .. or starts from an absolute path.
    const Case cases[] = {
        {"cache", "plist", "", root + "/cache.plist"},
        {"cache.plist", "", "", root + "/cache.plist"},
        {"noextension", "", "", root + "/noextension"},
        {"Localizable", "strings", "en.lproj", root + "/en.lproj/Localizable.strings"},
        {"x", "txt", "sub/deeper", root + "/sub/deeper/x.txt"},
        {"sub/deeper/x", "txt", "", root + "/sub/deeper/x.txt"},
        {"missing", "plist", "", ""},
        {"cache", "xml", "", ""},
        {"cache", "plist", "en.lproj", ""},
        {"images", "", "", ""},  // a folder is no resource
        {"", "", "", ""},
        {"../secret", "plist", "", ""},
        {"secret", "plist", "..", ""},
        {"sub/../../secret", "plist", "", ""},
        {home.path() + "/secret", "plist", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + "|" + c.type + "|" + c.directory);
        EXPECT_EQ(bundle.pathForResource(c.name, c.type, c.directory), c.expected);
    }
    // With the directory argument left out, the lookup gives the same result as the
    // empty-directory row.
    EXPECT_EQ(bundle.pathForResource("cache", "plist"), root + "/cache.plist");
}

TEST_F(BundleTest, ResourceBytesAndListings) {
    Bundle bundle(root);
    std::optional<Data> bytes = bundle.contentsOfResource("velamorvik", "plist");
    ASSERT_TRUE(bytes);
    // The bytes equal the relative path written into the file during SetUp.
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "/velamorvik.plist");
    EXPECT_FALSE(bundle.contentsOfResource("missing", "plist"));
    // Only the two plist files in the root are listed, in this order; secret.plist lies outside
    // the package and is not among them.
    EXPECT_EQ(bundle.pathsForResourcesOfType("plist"),
              (std::vector<std::string>{root + "/cache.plist", root + "/velamorvik.plist"}));
}

TEST_F(BundleTest, ImagesAreFoundByNameWithOrWithoutExtension) {
    Bundle bundle(root);
    // placeholder lives in images, yet the bare name finds it, so image lookup also searches that
    // folder.
    EXPECT_EQ(bundle.pathForImageResource("placeholder"), root + "/images/placeholder.png");
    EXPECT_EQ(bundle.pathForImageResource("placeholder.png"), root + "/images/placeholder.png");
    // Both logo.jpg and logo.gif exist, so a bare name must resolve to the jpg.
    EXPECT_EQ(bundle.pathForImageResource("logo"), root + "/logo.jpg") << "jpg before gif";
    EXPECT_EQ(bundle.pathForImageResource("logo.gif"), root + "/logo.gif");
    EXPECT_EQ(bundle.pathForImageResource("missing"), "");
    EXPECT_EQ(bundle.pathForImageResource("../secret.plist"), "");
    std::optional<Data> image = bundle.imageDataNamed("placeholder");
    ASSERT_TRUE(image);
    EXPECT_EQ(std::string(image->begin(), image->end()), "/images/placeholder.png");
    EXPECT_FALSE(bundle.imageDataNamed("missing"));
}

TEST_F(BundleTest, TheMainBundleCanBePointedElsewhere) {
    Bundle::setMainBundlePath(root);
    EXPECT_EQ(Bundle::mainBundle()->resourcePath(), root);
    EXPECT_EQ(Bundle::mainBundle()->pathForResource("cache", "plist"), root + "/cache.plist");

    Bundle::useDefaultMainBundle();
    // The variable is saved here and put back below, so the process environment ends as it
    // started.
    const char* saved = std::getenv("VELA_RESOURCES");
    std::string savedValue = saved ? saved : "";
    ::setenv("VELA_RESOURCES", root.c_str(), 1);
    // With no path set explicitly, the variable alone decides where the main bundle's resources
    // live.
    EXPECT_EQ(Bundle::mainBundle()->resourcePath(), root);
    if (saved) {
        ::setenv("VELA_RESOURCES", savedValue.c_str(), 1);
    } else {
        ::unsetenv("VELA_RESOURCES");
    }
}

TEST_F(BundleTest, WithoutDirectionsTheProjectResourcesAreFound) {
    // This test needs the project's own resources, and the variable would point the main bundle
    // elsewhere.
    if (std::getenv("VELA_RESOURCES")) {
        GTEST_SKIP() << "VELA_RESOURCES chooses the package";
    }
    Bundle::useDefaultMainBundle();
    auto bundle = Bundle::mainBundle();
    EXPECT_FALSE(bundle->pathForResource("Localizable", "strings", "en.lproj").empty());
    EXPECT_FALSE(bundle->pathForResource("Localizable", "strings", "nb.lproj").empty());
}
