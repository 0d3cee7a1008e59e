/*
 * Checks how leftover temporary files are found and removed. Such a name is a hidden file name,
 * then ".tmp-", the writer's process id, a dash and six letters or digits. The first test fills a
 * folder with look-alike names and expects removeLeftovers to delete and count only regular files
 * whose writer has ended. The second checks the names that pathNextTo and templateNextTo build.
 * The third checks that Home clears leftovers on its first use in a run and not again.
 * TemporaryHome gives each test its own home folder, and its restart begins what the test treats
 * as the next launch.
 */
#include "platform/foundation/TemporaryFiles.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"
#include "support/TemporaryHome.h"

using platform::FileManager;
using platform::TemporaryFiles;

namespace {

// The id of a process that has ended (and been waited for).
pid_t endedProcess() {
    // In the child, fork returns 0. The child leaves at once through _exit, which skips atexit
    // handlers and stdio flushing, so no test state is torn down twice.
    pid_t child = ::fork();
    if (child == 0) {
        _exit(0);
    }
    ::waitpid(child, nullptr, 0);
    // Waiting first reaps the child, so the returned id names no running process when the caller
    // uses it.
    return child;
}

void writeText(const std::string& path, const std::string& text) {
    // ASSERT_TRUE in a void helper returns only from the helper, so a failed write is reported
    // with its path while the test goes on.
    ASSERT_TRUE(FileManager::writeAtomically(path, std::string_view(text))) << path;
}

}  // namespace

TEST(TemporaryFilesTest, OnlyTemporaryFilesOfEndedWritersAreRemoved) {
    TemporaryHome home;
    // The list folder below box gives the search one nested level to reach.
    std::string folder = home.path() + "/box";
    ASSERT_TRUE(FileManager::createDirectory(folder + "/list"));
    // Three writer ids: one that has ended, this process, and its parent, which is still running
    // while the test runs.
    const std::string ended = std::to_string(endedProcess());
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());

    // removed is the expected outcome, and why is printed when a case fails.
    struct Case {
        std::string name;
        bool removed;
        const char* why;
    };
    // Only the first two names fit every part of the pattern with an ended writer. Each of the
    // other names breaks exactly one part: the writer, the leading dot, the suffix length or
    // alphabet, the pid, or the file name.
    const std::vector<Case> cases = {
        {".story.plist.tmp-" + ended + "-a1B2c3", true, "left by a writer that has ended"},
        {"list/.photo.jpg.tmp-" + ended + "-ZZ09zz", true, "in a folder below"},
        {".story.plist.tmp-" + self + "-a1B2c3", false, "this process may be writing it"},
        {".story.plist.tmp-" + parent + "-a1B2c3", false, "its writer still runs"},
        {"story.plist", false, "the real file"},
        {"story.plist.tmp-" + ended + "-a1B2c3", false, "not a hidden temporary name"},
        {".story.plist.tmp-" + ended + "-a1B2", false, "too short"},
        {".story.plist.tmp-" + ended + "-a1B2c3d", false, "too long"},
        {".story.plist.tmp-" + ended + "-a1B_c3", false, "not what mkstemp makes"},
        {".story.plist.tmp-a1B2c3", false, "no writer named"},
        {".tmp-" + ended + "-a1B2c3", false, "no file name"},
    };
    for (const Case& each : cases) {
        writeText(FileManager::join(folder, each.name), "content");
    }
    // A folder and a symbolic link whose names do fit the pattern with an ended writer. Neither is
    // a regular file, so each must survive.
    std::string folderLike = folder + "/.pages.tmp-" + ended + "-abcdef";
    ASSERT_TRUE(FileManager::createDirectory(folderLike));
    std::string linkLike = folder + "/.link.tmp-" + ended + "-abcdef";
    ASSERT_EQ(::symlink((folder + "/story.plist").c_str(), linkLike.c_str()), 0);

    // Two is the count of the cases marked removed; the folder and the link add nothing to it.
    EXPECT_EQ(TemporaryFiles::removeLeftovers(folder), 2);

    for (const Case& each : cases) {
        EXPECT_EQ(FileManager::fileExists(FileManager::join(folder, each.name)), !each.removed)
            << each.name << ": " << each.why;
    }
    EXPECT_TRUE(FileManager::isDirectory(folderLike)) << "folders are never removed";
    EXPECT_TRUE(FileManager::fileExists(linkLike)) << "links are never removed";
    // A folder that does not exist gives a count of zero, not a failure.
    EXPECT_EQ(TemporaryFiles::removeLeftovers(folder + "/missing"), 0);
}

TEST(TemporaryFilesTest, TemporaryNamesCarryTheWritersProcess) {
    // The temporary name stays in the target's folder, gains a leading dot, and carries this
    // process's id.
    std::string name = TemporaryFiles::pathNextTo("/data/Documents/forside.xml");
    std::string prefix = "/data/Documents/.forside.xml.tmp-" + std::to_string(::getpid()) + "-";
    ASSERT_EQ(name.substr(0, prefix.size()), prefix);
    // The six extra characters match the XXXXXX of the template below, which mkstemp replaces.
    EXPECT_EQ(name.size(), prefix.size() + 6);
    // A bare file name gives a template relative to the current folder, "./".
    EXPECT_EQ(TemporaryFiles::templateNextTo("forside.xml"),
              "./.forside.xml.tmp-" + std::to_string(::getpid()) + "-XXXXXX");
    // Only the last path component, after the final slash, is checked.
    EXPECT_FALSE(TemporaryFiles::isLeftByEndedWriter(name.substr(name.rfind('/') + 1)))
        << "this process's own temporary files are never taken for leftovers";
}

TEST(TemporaryFilesTest, TheFirstUseOfAHomeClearsItsLeftovers) {
    TemporaryHome home;
    std::string documents = platform::Home::documentsDirectory();
    ASSERT_TRUE(FileManager::createDirectory(documents + "/cache"));
    std::string real = documents + "/cache/forside.xml";
    // The leftover sits one folder below Documents and names an ended writer, so a clearing pass
    // must reach it.
    std::string leftover = documents + "/cache/.forside.xml.tmp-" + std::to_string(endedProcess()) + "-Qw3rty";
    writeText(real, "stored");
    writeText(leftover, "half");

    // A later call in the same run must not clear, so the leftover written after the first call
    // survives.
    platform::Home::documentsDirectory();
    EXPECT_TRUE(FileManager::fileExists(leftover)) << "only the first use in a run clears the home";

    home.restart();  // the next launch
    // After restart, the first call into Home clears the documents tree even when that call asks
    // for the preferences folder.
    platform::Home::preferencesDirectory();
    EXPECT_FALSE(FileManager::fileExists(leftover));
    // The real file keeps its place, and the half-written leftover is gone.
    EXPECT_EQ(FileManager::contentsOfDirectory(documents + "/cache"), std::vector<std::string>{"forside.xml"});
}
