/*
 * Checks that every Outcome is either a success with a value or a failure with a reason. This
 * holds even when a failure is made from an empty message. It then checks that file operations,
 * property-list reading and writing, and URL results report through that contract with messages
 * that name what went wrong.
 */
#include "platform/foundation/Outcome.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URLConnection.h"
#include "support/TemporaryHome.h"

using namespace platform;

TEST(OutcomeTest, AFailureAlwaysSaysWhyAndASuccessNever) {
    EXPECT_TRUE(Outcome<int>::success(3).ok());
    EXPECT_EQ(Outcome<int>::success(3).value, 3);
    EXPECT_TRUE(Outcome<void>::success());

    Outcome<int> failed = Outcome<int>::failure("the disk is full");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error, "the disk is full");
    // An empty message still yields a failed Outcome with non-empty error text.
    Outcome<void> speechless = Outcome<void>::failure("");
    EXPECT_FALSE(speechless.ok()) << "a failure without words is still a failure";
    EXPECT_FALSE(speechless.error.empty());
    EXPECT_FALSE(Outcome<Value>::failure("").ok());
}

TEST(OutcomeTest, FileOperationsSayWhyTheyFailed) {
    TemporaryHome home;
    std::string folder = home.path() + "/box";
    ASSERT_TRUE(FileManager::createDirectory(folder));
    ASSERT_TRUE(FileManager::writeAtomically(folder + "/kept", std::string_view("old")));

    // readFile returns the bytes in value on success, checked here before the failure cases.
    Outcome<Data> read = FileManager::readFile(folder + "/kept");
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(std::string(read.value.begin(), read.value.end()), "old");

    // Each failure message must mention the path piece involved, or "exists" when the target is
    // already there. readFile's error is wrapped in an Outcome<void> so all cases share one type.
    struct Case {
        const char* name;
        Outcome<void> outcome;
        const char* mentions;
    } cases[] = {
        {"reading a missing file", Outcome<void>{FileManager::readFile(folder + "/missing").error}, "missing"},
        {"a file in the way of a folder", FileManager::createDirectory(folder + "/kept/inner"), "kept"},
        {"writing into a missing folder", FileManager::writeAtomically(folder + "/none/file", Data{1}), "none"},
        {"moving over a file", FileManager::moveItem(folder + "/kept", folder + "/kept"), "exists"},
        {"copying over a file", FileManager::copyItem(folder + "/kept", folder + "/kept"), "exists"},
        {"moving nothing", FileManager::moveItem(folder + "/gone", folder + "/there"), "gone"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.outcome.ok()) << c.name;
        EXPECT_NE(c.outcome.error.find(c.mentions), std::string::npos) << c.name << ": " << c.outcome.error;
    }
    // Moving or copying "kept" onto itself fails and leaves its content as "old".
    EXPECT_EQ(FileManager::contentsAtPath(folder + "/kept"), (Data{'o', 'l', 'd'})) << "nothing was replaced";
}

TEST(OutcomeTest, PropertyListsReadAndWriteWithTheSameRule) {
    TemporaryHome home;
    std::string path = home.path() + "/list.plist";
    Outcome<void> written = PropertyList::writeFile(Value{{"activeTab", 2}}, path, PropertyList::Format::Binary);
    ASSERT_TRUE(written) << written.error;
    PropertyListReading reading = PropertyList::readFile(path);
    ASSERT_TRUE(reading) << reading.error;
    EXPECT_EQ(reading.value["activeTab"].integer(), 2);

    // A null top value cannot be written; the refusal must give a reason and leave the file from
    // the binary write readable.
    Outcome<void> refused = PropertyList::writeFile(Value::null(), path, PropertyList::Format::XML);
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_TRUE(PropertyList::readFile(path)) << "a refused write leaves the old file";

    // A binary list whose top object lies past its objects: no value, and a reason.
    Data damaged = PropertyList::write(Value::array({1, 2}), PropertyList::Format::Binary).bytes;
    // size-9 is the lowest byte of the trailer's big-endian top-object field, so the top index
    // becomes 0x7F, far past the few objects written.
    damaged[damaged.size() - 9] = 0x7F;
    PropertyListReading unreadable = PropertyList::read(damaged);
    EXPECT_FALSE(unreadable);
    // A failed read carries no value at all, not a partial one.
    EXPECT_TRUE(unreadable.value.isNone());
    EXPECT_FALSE(unreadable.error.empty());
}

// Only a response with a status from 200 to 299 and no transfer error succeeds. A 304 fails, no
// response fails, and an error fails even alongside a 200.
TEST(OutcomeTest, OnlyAnAnswerWithASuccessStatusSucceeds) {
    struct Case {
        std::optional<int> status;  // none: no answer
        bool failed;                // the transfer failed
        bool succeeded;
    } cases[] = {
        {200, false, true},          {204, false, true},           {299, false, true},  {199, false, false},
        {300, false, false},         {304, false, false},          {404, false, false}, {500, false, false},
        {std::nullopt, true, false}, {std::nullopt, false, false}, {200, true, false},
    };
    for (const Case& c : cases) {
        URLConnection::Result result;
        if (c.status) {
            result.response = URLResponse("http://www.vela.test/", *c.status, {});
        }
        if (c.failed) {
            result.error = URLError(URLError::NetworkConnectionLost, "http://www.vela.test/");
        }
        EXPECT_EQ(result.succeeded(), c.succeeded) << c.status.value_or(0) << (c.failed ? " failed" : "");
    }
}
