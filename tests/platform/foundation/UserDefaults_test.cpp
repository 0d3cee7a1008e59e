/*
 * Checks the preferences store end to end. Values set through the shared instance from
 * standardUserDefaults must be in the file, in binary property-list form, after each single
 * change. The fresh instance reached after home.restart() must read them back. An unreadable file
 * must be moved aside under a name built from the clock. Each test gets its own TemporaryHome and
 * a TestEnvironment started at a fixed clock value, which the aside names below repeat. LogCapture
 * collects the log lines written while it exists, so a test can count them.
 */
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

using platform::Data;
using platform::Date;
using platform::FileManager;
using platform::PropertyList;
using platform::UserDefaults;
using platform::Value;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    // Names of the entries in the preferences directory, used to check that writing leaves no
    // stray files behind.
    std::vector<std::string> preferencesFolder() const {
        return FileManager::contentsOfDirectory(platform::Home::preferencesDirectory());
    }

    TemporaryHome home;
    TestEnvironment environment{1335866400};  // after the home: it ends while the home is there
};

// Copies the characters of text byte for byte into Data, so expected file contents can be written
// as plain strings.
Data bytesOf(const std::string& text) { return Data(text.begin(), text.end()); }

}  // namespace

TEST_F(UserDefaultsTest, ValuesSurviveARestart) {
    auto defaults = UserDefaults::standardUserDefaults();
    defaults->setObject(Value::array({"News", "Video", "Live"}), "tabBarOrder");
    defaults->setInteger(3, "activeTab");
    defaults->setBool(true, "hasBeenRun");
    defaults->setDate(Date(1335866000.5), "appWentIntoBackgroundDate");
    defaults->setString("vela_reader", "twitterUserName");
    defaults->setObject(Value{{"nested", Value::array({1.5, Data{1, 2}})}}, "extra");

    // The instance from before the restart stays alive in defaults, and ASSERT_NE proves the reads
    // below come from a new instance, so they come from the file and not from memory.
    home.restart();
    auto restarted = UserDefaults::standardUserDefaults();
    ASSERT_NE(restarted, defaults);
    EXPECT_EQ(restarted->arrayForKey("tabBarOrder"), Value::array({"News", "Video", "Live"}));
    EXPECT_EQ(restarted->integerForKey("activeTab"), 3);
    EXPECT_TRUE(restarted->boolForKey("hasBeenRun"));
    ASSERT_TRUE(restarted->dateForKey("appWentIntoBackgroundDate"));
    // The half second must come back within a microsecond, so the date is stored with its
    // fraction.
    EXPECT_NEAR(restarted->dateForKey("appWentIntoBackgroundDate")->timeIntervalSince1970(), 1335866000.5, 1e-6);
    EXPECT_EQ(restarted->stringForKey("twitterUserName"), "vela_reader");
    // Data nested two levels deep, in an array inside a dictionary, keeps its bytes.
    EXPECT_EQ(restarted->objectForKey("extra")["nested"][1].data(), (Data{1, 2}));
}

TEST_F(UserDefaultsTest, EveryChangeIsOnDiskAtOnce) {
    auto defaults = UserDefaults::standardUserDefaults();
    defaults->setInteger(2, "activeTab");
    // Read with no synchronize call: the set alone must have written the file.
    std::optional<Data> bytes = FileManager::contentsAtPath(home.preferencesPath());
    ASSERT_TRUE(bytes);
    // The first eight bytes are the binary property-list header, so the file is stored in binary
    // form.
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 8), "bplist00");
    EXPECT_EQ(PropertyList::readFile(home.preferencesPath()).value["activeTab"].integer(), 2);

    defaults->removeObjectForKey("activeTab");
    EXPECT_FALSE(PropertyList::readFile(home.preferencesPath()).value.has("activeTab"));

    defaults->setBool(true, "isRegisteredForPush");
    defaults->setObject(Value(), "isRegisteredForPush");  // storing nothing removes
    EXPECT_FALSE(PropertyList::readFile(home.preferencesPath()).value.has("isRegisteredForPush"));
    EXPECT_EQ(preferencesFolder(), std::vector<std::string>{"vela-morvik.plist"}) << "no temporary files are left";
}

TEST_F(UserDefaultsTest, AnUnreadablePreferencesFileIsKeptAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        Data bytes;
    };
    // A valid binary file holding one key; its first 20 bytes make the truncated case.
    Data binary = PropertyList::write(Value{{"activeTab", 4}}, PropertyList::Format::Binary).bytes;
    // Each case is a file the store cannot take: text that is no property list, a cut binary, a
    // well-formed list whose root is an array rather than a dictionary, and zero bytes.
    const Case cases[] = {
        {"garbage", bytesOf("this is not a property list")},
        {"truncated binary", Data(binary.begin(), binary.begin() + 20)},
        {"an array at the root", PropertyList::write(Value::array({1}), PropertyList::Format::XML).bytes},
        {"empty file", Data{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh home for each case, so one case's aside file or log cannot reach the next.
        TemporaryHome caseHome;
        std::string path = caseHome.preferencesPath();
        ASSERT_TRUE(FileManager::writeAtomically(path, c.bytes));

        platform::LogCapture log;
        auto defaults = UserDefaults::standardUserDefaults();
        // The store starts empty, not with whatever part of a truncated file could be read.
        EXPECT_TRUE(defaults->dictionaryRepresentation().empty());

        // The aside name is the path plus .corrupt- and the clock's seconds, which the environment
        // holds at the value it was started with.
        std::string aside = path + ".corrupt-1335866400";
        EXPECT_EQ(FileManager::contentsAtPath(aside), c.bytes) << "the file is kept as it was";
        // Moved, not copied: nothing remains at the old path.
        EXPECT_FALSE(FileManager::fileExists(path));
        // Exactly one log line, naming both the bad path and where the file went.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].rfind("Unreadable user defaults " + path, 0), 0u) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(aside), std::string::npos);

        // The store still works after the move: a write recreates the file at the old path and a
        // restart reads it back.
        defaults->setInteger(1, "activeTab");
        caseHome.restart();
        EXPECT_EQ(UserDefaults::standardUserDefaults()->integerForKey("activeTab"), 1);
        EXPECT_EQ(FileManager::contentsAtPath(aside), c.bytes) << "later writes leave it alone";
    }
}

TEST_F(UserDefaultsTest, ASecondUnreadableFileInTheSameSecondGetsItsOwnName) {
    std::string path = home.preferencesPath();
    // Both files are written within the same clock second, since the test clock does not move
    // between the rounds.
    for (const char* garbage : {"first", "second"}) {
        ASSERT_TRUE(FileManager::writeAtomically(path, std::string_view(garbage)));
        platform::LogCapture log;
        // Restarting before asking for the store makes each round build a new instance that reads
        // that round's garbage file.
        home.restart();
        UserDefaults::standardUserDefaults();
    }
    EXPECT_EQ(FileManager::contentsAtPath(path + ".corrupt-1335866400"), bytesOf("first"));
    // The second aside gets -1 appended, so the first one is not overwritten.
    EXPECT_EQ(FileManager::contentsAtPath(path + ".corrupt-1335866400-1"), bytesOf("second"));
}

TEST_F(UserDefaultsTest, ValuesAPropertyListCannotHoldAreRefused) {
    auto defaults = UserDefaults::standardUserDefaults();
    defaults->setString("kept", "twitterUserName");
    platform::LogCapture log;
    // An array holding a null cannot be written as a property list. The old value must stay, both
    // in memory and, after the restart, on disk, with one log line.
    defaults->setObject(Value::array({"fine", Value::null()}), "twitterUserName");
    EXPECT_EQ(defaults->stringForKey("twitterUserName"), "kept");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("Attempt to set a non-property-list object", 0), 0u);
    home.restart();
    EXPECT_EQ(UserDefaults::standardUserDefaults()->stringForKey("twitterUserName"), "kept");
}

TEST_F(UserDefaultsTest, TypedReadersFollowTheMissingKeyRules) {
    auto defaults = UserDefaults::standardUserDefaults();
    defaults->setObject(Value("300"), "numberAsText");
    defaults->setObject(Value("YES"), "flagAsText");
    defaults->setObject(Value(7), "number");

    // Typed readers convert where they can: the text 300 reads as the integer 300, the text YES as
    // true, and the number 7 as the text 7.
    EXPECT_EQ(defaults->integerForKey("numberAsText"), 300);
    EXPECT_TRUE(defaults->boolForKey("flagAsText"));
    EXPECT_EQ(defaults->stringForKey("number"), "7");
    EXPECT_TRUE(defaults->objectForKey("missing").isNone());
    EXPECT_EQ(defaults->integerForKey("missing"), 0);
    EXPECT_FALSE(defaults->boolForKey("missing"));
    EXPECT_EQ(defaults->stringForKey("missing"), "");
    // The container and date readers do not convert: a value of another kind reads as nothing.
    EXPECT_TRUE(defaults->arrayForKey("number").isNone()) << "only an array reads as an array";
    EXPECT_TRUE(defaults->dictionaryForKey("numberAsText").isNone());
    EXPECT_FALSE(defaults->dateForKey("number"));
}

TEST_F(UserDefaultsTest, SynchronizeWritesTheWholeStore) {
    // A folder under the home that the test never creates; writing into it is still expected to
    // succeed.
    std::string path = home.path() + "/elsewhere/defaults.plist";
    {
        // An instance on an explicit path, apart from the shared one. It is destroyed at the
        // closing brace, before reread opens the same file.
        UserDefaults defaults(path);
        defaults.setInteger(5, "activeTab");
        EXPECT_TRUE(defaults.synchronize());
    }
    UserDefaults reread(path);
    EXPECT_EQ(reread.integerForKey("activeTab"), 5);
}
