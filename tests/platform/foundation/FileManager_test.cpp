/*
 * Exercises the static FileManager calls against a fresh TemporaryHome in each test: atomic writes
 * and how they fail, creating, listing, moving, copying and removing items, modification dates,
 * and reading. Each test builds its own folder under the temporary home, so listings start empty.
 * Anything a step leaves behind shows up as an extra name in a later contentsOfDirectory check.
 * Reads go through textAt, which turns a failed read into a marker text, so a mismatch is reported
 * instead of an empty optional being dereferenced.
 */
#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/TemporaryHome.h"

using platform::Data;
using platform::Date;
using platform::FileManager;

namespace {

// Reads the whole file as text. A failed read yields "(unreadable)", which no test writes, so
// EXPECT_EQ fails with a readable message.
std::string textAt(const std::string& path) {
    std::optional<Data> bytes = FileManager::contentsAtPath(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(unreadable)");
}

}  // namespace

TEST(FileManagerTest, AtomicWritesReplaceTheFileAndLeaveNoTemporaryFiles) {
    TemporaryHome home;
    std::string folder = home.path() + "/box";
    ASSERT_TRUE(FileManager::createDirectory(folder));
    std::string path = folder + "/story.plist";

    ASSERT_TRUE(FileManager::writeAtomically(path, std::string_view("first")));
    // The longer second text shows the file is replaced. The listing that follows, holding only
    // this name, shows no temporary file was left beside it.
    ASSERT_TRUE(FileManager::writeAtomically(path, std::string_view("second, longer")));
    EXPECT_EQ(textAt(path), "second, longer");
    EXPECT_EQ(FileManager::contentsOfDirectory(folder), std::vector<std::string>{"story.plist"});

    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // Only the permission bits are compared: 0644 is read-write for the owner and read-only for
    // group and others.
    EXPECT_EQ(status.st_mode & 0777, 0644u) << "written files are readable like any other";
}

TEST(FileManagerTest, FailedWritesSayWhyKeepTheOldContentsAndLeaveNoTemporaryFiles) {
    TemporaryHome home;
    std::string folder = home.path() + "/box";
    ASSERT_TRUE(FileManager::createDirectory(folder + "/occupied"));
    ASSERT_TRUE(FileManager::writeAtomically(folder + "/kept", std::string_view("old")));

    struct Case {
        const char* name;
        std::string path;
    };
    // Each path fails for a different reason: a parent that does not exist, a folder already at
    // the target, and a path ending in a slash that names no file.
    const Case cases[] = {
        {"missing folder", folder + "/missing/file"},
        {"a folder is in the way", folder + "/occupied"},
        {"no file name", folder + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(FileManager::writeAtomically(c.path, std::string_view("new"), &error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(FileManager::isDirectory(folder + "/occupied"));
    EXPECT_EQ(textAt(folder + "/kept"), "old");
    // Listings come back in name order. Exactly these two names means no failed write left a
    // temporary file or created anything.
    EXPECT_EQ(FileManager::contentsOfDirectory(folder), (std::vector<std::string>{"kept", "occupied"}));
}

TEST(FileManagerTest, FilesAndFoldersAreCreatedListedMovedAndRemoved) {
    TemporaryHome home;
    std::string root = home.path() + "/a";
    // Neither a nor b exists yet, so createDirectory makes every missing level.
    ASSERT_TRUE(FileManager::createDirectory(root + "/b/c"));
    EXPECT_TRUE(FileManager::createDirectory(root + "/b/c")) << "an existing folder is fine";
    ASSERT_TRUE(FileManager::writeAtomically(root + "/b/two.jpg", std::string_view("2")));
    ASSERT_TRUE(FileManager::writeAtomically(root + "/b/one.png", std::string_view("1")));
    EXPECT_FALSE(FileManager::createDirectory(root + "/b/one.png")) << "a file is in the way";

    // Expected in name order, although two.jpg was written before one.png.
    EXPECT_EQ(FileManager::contentsOfDirectory(root + "/b"), (std::vector<std::string>{"c", "one.png", "two.jpg"}));
    EXPECT_TRUE(FileManager::contentsOfDirectory(root + "/none").empty());
    EXPECT_TRUE(FileManager::isDirectory(root + "/b/c"));
    EXPECT_FALSE(FileManager::isDirectory(root + "/b/one.png"));
    EXPECT_EQ(FileManager::fileSize(root + "/b/one.png"), 1u);

    std::string error;
    // moveItem refuses an existing destination, and the check on two.jpg that follows shows the
    // refusal left the target as it was.
    EXPECT_FALSE(FileManager::moveItem(root + "/b/one.png", root + "/b/two.jpg", &error))
        << "moving over an existing file would lose it";
    EXPECT_EQ(textAt(root + "/b/two.jpg"), "2");
    EXPECT_TRUE(FileManager::moveItem(root + "/b/one.png", root + "/b/c/moved.png"));
    EXPECT_FALSE(FileManager::fileExists(root + "/b/one.png"));
    EXPECT_EQ(textAt(root + "/b/c/moved.png"), "1");

    // Copying a folder copies its subfolders too, including the file just moved into c. Copying
    // onto an existing file fails.
    EXPECT_TRUE(FileManager::copyItem(root + "/b", root + "/copy"));
    EXPECT_EQ(textAt(root + "/copy/c/moved.png"), "1");
    EXPECT_FALSE(FileManager::copyItem(root + "/b/two.jpg", root + "/copy/two.jpg"));

    // removeItem takes a folder with everything in it. A second removal of the same path reports
    // failure.
    EXPECT_TRUE(FileManager::removeItem(root + "/b"));
    EXPECT_FALSE(FileManager::fileExists(root + "/b/c/moved.png"));
    EXPECT_FALSE(FileManager::removeItem(root + "/b")) << "nothing left to remove";
    EXPECT_TRUE(FileManager::fileExists(root + "/copy/two.jpg"));
}

TEST(FileManagerTest, ModificationDatesCanBeReadAndSet) {
    TemporaryHome home;
    std::string path = home.path() + "/image.jpg";
    ASSERT_TRUE(FileManager::writeAtomically(path, std::string_view("jpeg")));
    // The half second checks that fractions of a second survive the round trip to within a
    // microsecond.
    for (double seconds : {1335866400.0, 1335866400.5, 946684800.0}) {
        ASSERT_TRUE(FileManager::setModificationDate(path, Date(seconds)));
        std::optional<Date> date = FileManager::modificationDate(path);
        ASSERT_TRUE(date);
        EXPECT_NEAR(date->timeIntervalSince1970(), seconds, 1e-6);
    }
    EXPECT_FALSE(FileManager::modificationDate(home.path() + "/missing"));
    EXPECT_FALSE(FileManager::setModificationDate(home.path() + "/missing", Date(1)));
}

TEST(FileManagerTest, ReadingSaysWhyNot) {
    TemporaryHome home;
    std::string error;
    // The error text names the path, so a reader can tell which file was missing.
    EXPECT_FALSE(FileManager::contentsAtPath(home.path() + "/missing", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(FileManager::contentsAtPath(home.path(), &error)) << "a folder has no contents";
    // An empty file reads as an empty Data, not as a failure.
    ASSERT_TRUE(FileManager::writeAtomically(home.path() + "/empty", Data{}));
    std::optional<Data> empty = FileManager::contentsAtPath(home.path() + "/empty");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}
