/*
 * Checks how Home picks its folder: from VELA_HOME, then XDG_DATA_HOME, then HOME. It also checks
 * how a relative choice is made absolute, which folders a home provides, and how TemporaryHome
 * sets and restores the home. Tests that touch the environment go through Environment, which
 * records each variable's first value and restores it on destruction, so cases in one loop do not
 * see each other's settings.
 */
#include "platform/foundation/Home.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TemporaryHome.h"

using platform::FileManager;
using platform::Home;

namespace {

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    // Restores every variable touched: one that had a value gets it back, and one that was unset
    // is removed again.
    ~Environment() {
        for (const auto& [name, value] : _saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    // A null value unsets the variable. Only the first call for a name saves the old value, so
    // setting a name twice still restores what was there before the test.
    void set(const std::string& name, const char* value) {
        if (!_saved.count(name)) {
            const char* old = std::getenv(name.c_str());
            _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            ::setenv(name.c_str(), value, 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> _saved;
};

}  // namespace

TEST(HomeTest, TheEnvironmentChoosesTheHome) {
    struct Case {
        const char* velaHome;
        const char* dataHome;
        const char* home;
        const char* expected;
    };
    // VELA_HOME wins when set and not empty. Otherwise an absolute XDG_DATA_HOME gets the
    // vela-morvik folder, while a relative one is ignored in favour of HOME/.local/share.
    const Case cases[] = {
        {"/srv/vela", "/data", "/home/reader", "/srv/vela"},
        {nullptr, "/data", "/home/reader", "/data/vela-morvik"},
        {"", "/data", "/home/reader", "/data/vela-morvik"},
        {nullptr, nullptr, "/home/reader", "/home/reader/.local/share/vela-morvik"},
        {nullptr, "relative/ignored", "/home/reader", "/home/reader/.local/share/vela-morvik"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Environment environment;
        environment.set("VELA_HOME", c.velaHome);
        environment.set("XDG_DATA_HOME", c.dataHome);
        environment.set("HOME", c.home);
        EXPECT_EQ(Home::pathFromEnvironment(), c.expected);
    }
}

// Stored pages are opened by file:// addresses made from the home: a
// relative home would make "file://g1/...", an address of another host.
TEST(HomeTest, ARelativeHomeIsMadeAbsoluteOnce) {
    const std::string workingFolder = std::filesystem::current_path().string();
    struct Case {
        const char* given;
        std::string expected;
    };
    // Relative paths are joined to the working folder and cleaned up: a leading ./ and a trailing
    // slash go, and a/.. collapses to nothing.
    const Case cases[] = {
        {"g1", workingFolder + "/g1"},
        {"./g1/", workingFolder + "/g1"},
        {"a/../g2", workingFolder + "/g2"},
        {"/srv/vela", "/srv/vela"},
    };
    std::string before = Home::path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // The setPath route and the environment route must make the same absolute path.
        Home::setPath(c.given);
        EXPECT_EQ(Home::path(), c.expected);
        // Declared inside the loop, so VELA_HOME is restored after each case.
        Environment environment;
        environment.set("VELA_HOME", c.given);
        EXPECT_EQ(Home::pathFromEnvironment(), c.expected);
    }
    Home::setPath(before);
}

TEST(HomeTest, AChosenHomeHoldsDocumentsAndPreferences) {
    TemporaryHome home;
    EXPECT_EQ(Home::path(), home.path());
    // The folders exist once these calls return, and the preferences file lives inside the
    // preferences folder.
    EXPECT_EQ(Home::documentsDirectory(), home.path() + "/Documents");
    EXPECT_TRUE(FileManager::isDirectory(home.path() + "/Documents"));
    EXPECT_EQ(Home::preferencesDirectory(), home.path() + "/Library/Preferences");
    EXPECT_TRUE(FileManager::isDirectory(home.path() + "/Library/Preferences"));
    EXPECT_EQ(platform::UserDefaults::standardPath(), home.path() + "/Library/Preferences/vela-morvik.plist");
}

TEST(HomeTest, TemporaryHomesRestoreTheHomeBefore) {
    std::string before = Home::path();
    std::string temporary;
    {
        // Nested temporary homes restore in stack order: the inner one gives back the outer, and
        // the outer gives back the home from before. The outer folder is removed even with a file
        // written inside it.
        TemporaryHome home;
        temporary = home.path();
        ASSERT_TRUE(FileManager::writeAtomically(Home::documentsDirectory() + "/x", std::string_view("x")));
        {
            TemporaryHome inner;
            EXPECT_EQ(Home::path(), inner.path());
        }
        EXPECT_EQ(Home::path(), temporary);
    }
    EXPECT_EQ(Home::path(), before);
    EXPECT_FALSE(FileManager::fileExists(temporary)) << "the temporary folder is removed";
}
