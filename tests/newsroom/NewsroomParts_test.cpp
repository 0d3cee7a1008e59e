/*
 * Tests the newsroom's small parts one at a time: route matching and parsing, lookups in the
 * publication-date table, HTTP date writing and ISO 8601 reading, fault names read back, document
 * lookup in a content folder on disk, and content types by file name. Each test builds its own
 * input in place. Only ContentFolderTest touches the file system, in a temporary directory it
 * removes after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "newsroom/src/ContentFolder.h"
#include "newsroom/src/Fault.h"
#include "newsroom/src/HTTPDate.h"
#include "newsroom/src/PublicationDates.h"
#include "newsroom/src/Route.h"

using namespace newsroom;

namespace {

TEST(RouteTest, MatchesHostsWithoutCaseAndPathsExactlyOrByPrefix) {
    struct Case {
        Route route;
        std::string host;
        std::string path;
        bool matches;
    };
    const Case cases[] = {
        {{"m.vela.test", "/a.html"}, "m.vela.test", "/a.html", true},
        {{"M.Vela.Test", "/a.html"}, "m.vela.test", "/a.html", true},
        {{"m.vela.test", "/a.html"}, "m.vela.test", "/a.html/b", false},
        {{"m.vela.test", "/a.html"}, "www.vela.test", "/a.html", false},
        {{"m.vela.test", "/rss/*"}, "m.vela.test", "/rss/news.xml", true},
        {{"m.vela.test", "/rss/*"}, "m.vela.test", "/rss", false},
        {{"*", "/a.html"}, "any.vela.test", "/a.html", true},
        {{"m.vela.test", "*"}, "m.vela.test", "/anything", true},
    };
    for (const auto& example : cases) {
        // Route and request are joined in the trace so a failing case names itself.
        SCOPED_TRACE(example.route.host + example.route.path + " " + example.host + example.path);
        EXPECT_EQ(example.route.matches(example.host, example.path), example.matches);
    }
}

// Text before the first "/" is the host and the rest, slash included, is the path. With no slash
// the whole text is the host and the path is "*". With a leading slash the host is "*".
TEST(RouteTest, ReadsHostAndPathFromOneText) {
    EXPECT_EQ(Route::parse("m.vela.test/rss/news.xml"), (Route{"m.vela.test", "/rss/news.xml"}));
    EXPECT_EQ(Route::parse("m.vela.test/*"), (Route{"m.vela.test", "/*"}));
    EXPECT_EQ(Route::parse("m.vela.test"), (Route{"m.vela.test", "*"}));
    EXPECT_EQ(Route::parse("/rss/x.xml"), (Route{"*", "/rss/x.xml"}));
    EXPECT_EQ(Route::parse("*"), (Route{"*", "*"}));
}

TEST(PublicationDatesTest, TheMostSpecificLineWins) {
    // Comment lines, a "#" after a date, a date that does not parse ("yesterday") and a line with
    // one word are all skipped rather than failing the table.
    auto dates = PublicationDates::parse(
        "# comment\n"
        "*                          2012-01-01T00:00:00Z\n"
        "m.vela.test/*              2012-02-01T00:00:00Z\n"
        "m.vela.test/rss/*          2012-03-01T00:00:00Z   # trailing comment\n"
        "m.vela.test/rss/news.xml   2012-04-01T00:00:00Z\n"
        "m.vela.test/broken         yesterday\n"
        "lonely-word\n");
    // Dereferences the optional, so each literal here must parse.
    auto day = [](const char* text) { return *HTTPDate::parseISO8601(text); };
    EXPECT_EQ(dates.dateFor("m.vela.test", "/rss/news.xml"), day("2012-04-01T00:00:00Z"));
    EXPECT_EQ(dates.dateFor("m.vela.test", "/rss/other.xml"), day("2012-03-01T00:00:00Z"));
    EXPECT_EQ(dates.dateFor("m.vela.test", "/index.html"), day("2012-02-01T00:00:00Z"));
    EXPECT_EQ(dates.dateFor("www.vela.test", "/index.html"), day("2012-01-01T00:00:00Z"));
    EXPECT_EQ(dates.dateFor("m.vela.test", "/broken"), day("2012-02-01T00:00:00Z"));
    // An empty table answers every route with the fallback date.
    EXPECT_EQ(PublicationDates().dateFor("m.vela.test", "/"), PublicationDates::fallbackDate());
}

TEST(HTTPDateTest, WritesHeaderDatesAndReadsListDates) {
    auto date = HTTPDate::parseISO8601("2012-09-04T10:00:00Z");
    ASSERT_TRUE(date);
    // 1346752800 seconds after 1970 is the instant written in the literal above.
    EXPECT_EQ(date->timeIntervalSince1970(), 1346752800);
    EXPECT_EQ(HTTPDate::format(*date), "Tue, 04 Sep 2012 10:00:00 GMT");
    EXPECT_EQ(HTTPDate::format(platform::Date(0)), "Thu, 01 Jan 1970 00:00:00 GMT");
    // A date alone, a missing "Z", month 13, text after the "Z" and an empty string are all
    // refused. Only a full date-time ending exactly in "Z" is read.
    for (const char* bad :
         {"2012-09-04", "2012-09-04T10:00:00", "2012-13-04T10:00:00Z", "2012-09-04T10:00:00Zjunk", ""}) {
        EXPECT_FALSE(HTTPDate::parseISO8601(bad)) << bad;
    }
}

TEST(FaultTest, NamesReadBack) {
    for (const Fault& fault :
         {Fault::down(), Fault::slow(1500), Fault::serverError(), Fault::cutOff(), Fault::truncated(), Fault::garbage(),
          Fault::noLastModified(), Fault::held(), Fault::redirectLoop(), Fault::wrongKind(), Fault{},
          Fault::serverError().after(3), Fault::slow(20).after(1), Fault::down().after(12)}) {
        // Every fault, the empty one and those with an "after" count included, writes a name that
        // parses back to an equal fault.
        EXPECT_EQ(Fault::parse(fault.name()), fault) << fault.name();
    }
    EXPECT_EQ(Fault::parse("slow:1500:after:2"), Fault::slow(1500).after(2));
    // Refused names include a missing, empty, negative or non-numeric argument, a name in the
    // wrong case, an "after" with no count or a bad count, an "after" on no fault or on an empty
    // name, and a second "after".
    for (const char* bad : {"slow", "slow:", "slow:-1", "slow:fast", "404", "Down", "", "500:after:", "500:after:-1",
                            "500:after:x", "none:after:2", ":after:2", "500:after:2:after:3"}) {
        EXPECT_FALSE(Fault::parse(bad)) << bad;
    }
}

class ContentFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory name carries the process id and the test name, so runs and tests at the
        // same time never share a folder.
        root = std::filesystem::temp_directory_path() /
               ("vela-content-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        write("m.vela.test/index.html", "start");
        write("m.vela.test/nyheter/index.html", "news");
        // A dot file inside a host folder, to show such files are never served.
        write("m.vela.test/.secret", "hidden");
        // Sits at the root, outside every host folder, as the target of the escape attempts below.
        write("published.txt", "* 2012-01-01T00:00:00Z\n");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories((root / path).parent_path());
        // The temporary stream writes and closes at the end of this statement, before the test
        // reads the file.
        std::ofstream(root / path) << bytes;
    }
    std::filesystem::path root;
};

TEST_F(ContentFolderTest, FindsDocumentsAndFolderIndexesOnly) {
    ContentFolder folder(root.string());
    // Only folders count as hosts: "published.txt" at the root is not one.
    EXPECT_EQ(folder.hostNames(), std::vector<std::string>{"m.vela.test"});
    EXPECT_EQ(folder.documentFor("m.vela.test", "/")->body, "start");
    EXPECT_EQ(folder.documentFor("m.vela.test", "/nyheter/")->body, "news");
    // A folder named without its trailing slash is still answered with its index.
    ASSERT_TRUE(folder.documentFor("m.vela.test", "/nyheter"));  // a folder named without its "/": its index
    EXPECT_EQ(folder.documentFor("m.vela.test", "/nyheter")->body, "news");
    EXPECT_EQ(folder.documentFor("m.vela.test", "/nyheter")->contentType, "text/html; charset=utf-8");
    EXPECT_EQ(folder.documentFor("m.vela.test", "/index.html")->contentType, "text/html; charset=utf-8");
    // A missing file, a dot file, ".." in the path, a host of "..", "." or empty, a host with a
    // slash in it, and a host with no folder: none reach a document.
    const std::pair<std::string, std::string> unreachable[] = {
        {"m.vela.test", "/missing.html"},
        {"m.vela.test", "/.secret"},
        {"m.vela.test", "/../published.txt"},
        {"m.vela.test", "/nyheter/../../published.txt"},
        {"..", "/published.txt"},
        {".", "/published.txt"},
        {"", "/published.txt"},
        {"m.vela.test/nyheter", "/index.html"},
        {"www.vela.test", "/"},
    };
    for (const auto& [host, path] : unreachable) {
        EXPECT_FALSE(folder.documentFor(host, path)) << host << path;
    }
}

TEST(ContentTypeTest, ByTheFileName) {
    // The type follows the last extension, compared without case (".JPG"), so ".tar.gz" is
    // unknown. A dot in a folder name does not count. Text types carry a UTF-8 charset.
    const std::pair<const char*, const char*> cases[] = {
        {"/a.xml", "text/xml; charset=utf-8"},
        {"/a.rss", "application/rss+xml; charset=utf-8"},
        {"/a.html", "text/html; charset=utf-8"},
        {"/a.JPG", "image/jpeg"},
        {"/a.png", "image/png"},
        {"/a.gif", "image/gif"},
        {"/a.js", "application/javascript; charset=utf-8"},
        {"/a.css", "text/css; charset=utf-8"},
        {"/a.json", "application/json; charset=utf-8"},
        {"/a.plist", "application/x-plist"},
        {"/a.tar.gz", "application/octet-stream"},
        {"/dotted.dir/file", "application/octet-stream"},
    };
    for (const auto& [path, type] : cases) {
        EXPECT_EQ(ContentFolder::contentTypeFor(path), type) << path;
    }
}

}  // namespace
