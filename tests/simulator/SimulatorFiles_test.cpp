/*
 * Checks SimulatorFiles, which gives out page files, package pictures and fonts by name. A file
 * that is found comes with its content type and can be read. A name that leaves its folder, is
 * hidden, has a kind that is not served, is a symbolic link or does not exist gives nothing. The
 * fixture builds a page folder in a temporary home with allowed, hidden, unsupported and linked
 * files, plus a file outside the folder that the link points to.
 */
#include "app/browser/SimulatorFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TemporaryHome.h"

namespace fs = std::filesystem;

namespace {

class SimulatorFilesTest : public ::testing::Test {
protected:
    TemporaryHome home;
    fs::path page = fs::path(home.path()) / "page";
    fs::path outside = fs::path(home.path()) / "secret.js";

    void SetUp() override {
        fs::create_directories(page);
        write(page / "index.html", "<!doctype html>");
        write(page / "simulator.js", "export {}");
        write(page / "notes.txt", "not for the page");
        write(page / ".hidden.js", "hidden");
        write(outside, "secret");
        // The link leads outside the page folder, so following it would read a file from beyond
        // the page; the refusal test expects it to be refused.
        fs::create_symlink(outside, page / "linked.js");
    }

    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
};

}  // namespace

TEST_F(SimulatorFilesTest, ServesThePagesOwnFilesByPlainNameWithTheirKind) {
    SimulatorFiles files(page.string());
    auto index = files.pageFile("index.html");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->contentType, "text/html; charset=utf-8");
    EXPECT_EQ(SimulatorFiles::read(*index), "<!doctype html>");
    ASSERT_TRUE(files.pageFile("simulator.js"));
    EXPECT_EQ(files.pageFile("simulator.js")->contentType, "text/javascript; charset=utf-8");
}

TEST_F(SimulatorFilesTest, RefusesEveryNameThatLeavesThePageOrIsNoPageFile) {
    SimulatorFiles files(page.string());
    // Covers parent steps with both kinds of slash, absolute and subfolder paths, empty and dot
    // names, a dotfile, a .txt file, the link and a missing file.
    for (const char* name : {"../secret.js", "..", ".", "", "/etc/passwd", "sub/index.html", "..\\secret.js",
                             ".hidden.js", "notes.txt", "linked.js", "missing.js"}) {
        EXPECT_FALSE(files.pageFile(name)) << name;
    }
}

TEST_F(SimulatorFilesTest, ServesPackagePicturesByNameAndNothingElseFromThePackage) {
    SimulatorFiles files(page.string());
    // tab_blog.png was never written into the page folder, so bundleImage must look in a package
    // folder of its own, not in the path given here.
    auto picture = files.bundleImage("tab_blog.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->contentType, "image/png");
    for (const char* name : {"hosts.plist", "../resources/tab_blog.png", "en.lproj/Localizable.strings", "missing.png",
                             "/etc/hostname.png", ""}) {
        EXPECT_FALSE(files.bundleImage(name)) << name;
    }
}

TEST_F(SimulatorFilesTest, ServesTheTwoMeasuringFontsOnly) {
    SimulatorFiles files(page.string());
    // Only these two names are served; a name with a parent step or any other font file gives
    // nothing.
    ASSERT_TRUE(files.font("regular.ttf"));
    ASSERT_TRUE(files.font("bold.ttf"));
    EXPECT_EQ(files.font("bold.ttf")->contentType, "font/ttf");
    EXPECT_FALSE(files.font("../regular.ttf"));
    EXPECT_FALSE(files.font("LiberationSans-Italic.ttf"));
}
