// Every screen that fetches something, against every way its server can
// fail, through `vela-morvik` journeys against the program's own newsroom: the
// screen takes its error path (its alert, or its quiet fallback), the journey
// ends, and what the reader had stored before is still there, unchanged.
//
// A first run stores what the screen shows; a second run in the same home
// visits the screen again with the fault on its route. What the reader sees is
// written into docs/fault-matrix.md, one section per screen: a run that sees
// something else rewrites its section there and fails, so the document always
// holds what the last run saw. Each screen is a suite of its own, so that ctest
// runs the screens side by side.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "StoredContent.h"
#include "app/src/MorvikProgram.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/URLTimeoutCeiling.h"
#include "platform/ui/LocationManager.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"
#include "tracker/GANTracker.h"

using namespace platform;

namespace {

struct ServerFault {
    const char* label;  // as the document names it
    const char* fault;  // as --fault takes it
};

// "held" answers later than the client waits: the request's time-out ends it.
const ServerFault serverFaults[] = {
    {"down", "down"},
    {"slow past the time-out", "held"},
    {"500", "500"},
    {"cut off", "cut-off"},
    {"garbage", "garbage"},
    {"no Last-Modified", "no-last-modified"},
    {"redirect loop", "redirect-loop"},
};

// How long a request waits for a held answer in these runs, instead of its
// own time-out of up to a minute.
constexpr double heldAnswerTimeout = 2;

struct ScreenUnderTest {
    std::string title;
    std::string route;   // where the screen fetches from
    std::string stock;   // a journey that stores what the screen shows
    std::string visit;   // the journey that visits it again under the fault
    // What the reader sees when no alert shows, read from the visit's dumps.
    std::function<std::string(const std::string& shown)> quietResult;
    // Each fault's outcome: an alert's exact text, or the quiet result.
    std::vector<std::string> expected;
};

std::string alertsIn(const std::string& shown) {
    std::istringstream lines(shown);
    std::string line;
    std::string alerts;
    while (std::getline(lines, line)) {
        if (line.rfind("alert ", 0) == 0) {
            alerts += (alerts.empty() ? "" : " / ") + line;
        }
    }
    return alerts;
}

int rowsIn(const std::string& shown) {
    int rows = 0;
    std::istringstream lines(shown);
    std::string line;
    while (std::getline(lines, line)) {
        rows += line.find("    row \"") == 0;
    }
    return rows;
}

bool has(const std::string& shown, const std::string& text) { return shown.find(text) != std::string::npos; }

std::string cell(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        escaped += c == '|' ? std::string("\\|") : c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return escaped;
}

std::filesystem::path matrixDocument() {
    return std::filesystem::path(VELA_SOURCE_DIR) / "docs" / "fault-matrix.md";
}

// The document with the screen's section put in place of its old one (or
// added); the sections stay in the order the screens first wrote them.
std::string withSection(const std::string& document, const std::string& title, const std::string& section) {
    const std::string start = "<!-- " + title + " -->\n";
    const std::string stop = "<!-- end " + title + " -->\n";
    std::string heading = "# What the reader sees when the newsroom fails\n\n"
                          "Written by the tests of tests/app/FaultMatrix_test.cpp: each screen was first\n"
                          "visited with the newsroom healthy, then again with the fault on its route. In every case\n"
                          "the journey ended, and the cache's rows and files stored before were unchanged after.\n\n";
    std::string text = document.empty() ? heading : document;
    std::size_t from = text.find(start);
    std::size_t to = from == std::string::npos ? std::string::npos : text.find(stop, from);
    std::string replaced = start + section + stop;
    if (from == std::string::npos || to == std::string::npos) {
        return text + replaced;
    }
    return text.substr(0, from) + replaced + text.substr(to + stop.size());
}

class FaultMatrixTest : public ::testing::Test {
protected:
    void SetUp() override {
        Localization::setLanguage("en");
        LocationManager::resetSimulation();
    }
    void TearDown() override {
        URLTimeoutCeiling::set(0);
        GANTracker::sharedTracker()->stopTracker();
        LocationManager::resetSimulation();
    }

    struct Run {
        int status = 0;
        std::string shown;
        std::string errors;
    };

    static Run run(const std::string& home, const std::string& journey, const std::vector<std::string>& faults) {
        ProgramSettings settings;
        settings.home = home;
        settings.expressions = {journey};
        settings.faults = faults;
        std::istringstream input;
        std::ostringstream output;
        std::ostringstream errors;
        Run result;
        result.status = MorvikProgram(settings, input, output, errors).run();
        result.shown = output.str();
        result.errors = errors.str();
        // An alert the run left up must not greet the next run.
        TestEnvironment::resetSharedInstances();
        return result;
    }

    // Runs the screen under every fault; checks the outcome, that the journey
    // ended and that nothing stored changed; writes its section.
    void checkScreen(const ScreenUnderTest& screen) {
        EXPECT_EQ(screen.expected.size(), std::size(serverFaults)) << "one outcome a fault";
        TemporaryHome stocked;
        Run stock = run(stocked.path(), screen.stock, {});
        ASSERT_EQ(stock.status, 0) << stock.errors;

        std::string rows;
        bool allAsExpected = true;
        for (std::size_t index = 0; index < std::size(serverFaults); ++index) {
            const ServerFault& fault = serverFaults[index];
            SCOPED_TRACE(screen.title + " × " + fault.label);
            TemporaryHome home;
            std::filesystem::copy(stocked.path(), home.path(),
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
            // A document stored again unchanged carries a new time; only a
            // fetch that succeeded may do that.
            bool refetchAllowed = std::string(fault.fault) == "no-last-modified";
            std::string ignored = refetchAllowed ? "timestamp,secondsSinceEpoch" : "";
            StoredContent before = StoredContent::of(home.documentsDirectory(), ignored);
            URLTimeoutCeiling::set(std::string(fault.fault) == "held" ? heldAnswerTimeout : 0);
            Run visit = run(home.path(), screen.visit, {screen.route + "=" + fault.fault});
            URLTimeoutCeiling::set(0);

            EXPECT_EQ(visit.status, 0) << visit.errors;
            StoredContent after = StoredContent::of(home.documentsDirectory(), ignored);
            EXPECT_EQ(before.changesIn(after), "") << "what was stored before changed";
            EXPECT_FALSE(before.entries.empty()) << "the first run stored nothing to compare";

            std::string alerts = alertsIn(visit.shown);
            std::string seen = alerts.empty() ? screen.quietResult(visit.shown) : alerts;
            std::string expected = index < screen.expected.size() ? screen.expected[index] : "";
            EXPECT_EQ(seen, expected) << visit.shown;
            allAsExpected = allAsExpected && seen == expected;
            rows += "| " + std::string(fault.label) + " | `" + cell(screen.route + "=" + fault.fault) + "` | " +
                    cell(seen) + " |\n";
        }
        std::string section = "## " + screen.title + "\n\n" + "Stored first: `" + cell(screen.stock) +
                              "`; then, under the fault: `" + cell(screen.visit) + "`\n\n" +
                              "| fault | route | what the reader sees |\n|---|---|---|\n" + rows + "\n";
        EXPECT_TRUE(writeSection(screen.title, section)) << matrixDocument() << " did not hold this run's section";
        EXPECT_TRUE(allAsExpected);
    }

    // Puts the section into the document; false when it was not there as is.
    static bool writeSection(const std::string& title, const std::string& section) {
        std::filesystem::create_directories(matrixDocument().parent_path());
        std::string lockPath = matrixDocument().string() + ".lock";
        int lock = ::open(lockPath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
        ::flock(lock, LOCK_EX);
        std::ifstream reading(matrixDocument());
        std::stringstream current;
        current << reading.rdbuf();
        std::string updated = withSection(current.str(), title, section);
        bool unchanged = updated == current.str();
        if (!unchanged) {
            std::ofstream(matrixDocument(), std::ios::trunc) << updated;
        }
        ::flock(lock, LOCK_UN);
        ::close(lock);
        ::unlink(lockPath.c_str());
        return unchanged;
    }
};

// The alerts, as the screen text shows them.
const std::string notResponding =
    "alert \"Error loading content\": \"The server is not responding. Please try again later.\" [OK]";
const std::string notRespondingComma =
    "alert \"Error loading content\": \"The server is not responding, Please try again later\" [OK]";
const std::string errorOccured = "alert \"Error\": \"An error has occured. \\nPlease try again later\" [OK]";

}  // namespace

namespace {

std::string firstLineWith(const std::string& shown, const std::string& text) {
    std::istringstream lines(shown);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(text) != std::string::npos) {
            return line.substr(line.find_first_not_of(' '));
        }
    }
    return "";
}

std::string listShown(const std::string& shown) { return "no alert; " + std::to_string(rowsIn(shown)) + " rows listed"; }

// `web view "Title" address` once a page has loaded, `web view address` before.
std::string pageShown(const std::string& shown) {
    std::string line = firstLineWith(shown, "web view ");
    if (line.empty()) {
        return "no alert; no web view";
    }
    std::size_t quote = line.find('"');
    if (quote == std::string::npos) {
        return "no alert; an empty page";
    }
    return "no alert; the page " + line.substr(quote, line.find('"', quote + 1) - quote + 1);
}

std::string liveShown(const std::string& shown) {
    std::string player = firstLineWith(shown, "movie player ");
    return player.empty() ? "no alert; no player" : "no alert; " + player;
}

std::string weatherShown(const std::string& shown) {
    std::string reading = firstLineWith(shown, "right \"weather");
    return "no alert; the header reads " + reading.substr(reading.find('"'));
}

std::string nothingShown(const std::string& shown) {
    return has(shown, "tab bar: [News]") ? "no alert; the News tab stays as it was" : "no alert; another screen";
}

// Stores the front page, a category list, an article and a search, and leaves
// on the News tab so that the next launch does not open the Blog at once.
const std::string stockBlog = "tab Blog; row 1 0; back; row 0 0; back; search grønnes if; back; back; tab News";

}  // namespace

class BlogFrontPageFaults : public FaultMatrixTest {};

TEST_F(BlogFrontPageFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen({"Blog front page", "blogg.vela.test/morvik/forside.xml", stockBlog, "wait 3600; tab Blog; dump",
                 listShown,
                 {notResponding,
                  notResponding,
                  notResponding,
                  "no alert; 5 rows listed",
                  "no alert; 5 rows listed",
                  "no alert; 5 rows listed",
                  notResponding}});
}

class ArticleListFaults : public FaultMatrixTest {};

TEST_F(ArticleListFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen({"Article list", "blogg.vela.test/morvik/kategori/*", stockBlog,
                 "wait 3600; tab Blog; row 1 0; tap Refresh; dump", listShown, {notRespondingComma + " / " + notRespondingComma,
                  notRespondingComma + " / " + notRespondingComma,
                  notRespondingComma + " / " + notRespondingComma,
                  notRespondingComma,
                  notRespondingComma,
                  "no alert; 5 rows listed",
                  notRespondingComma + " / " + notRespondingComma}});
}

class ArticlePageFaults : public FaultMatrixTest {};

TEST_F(ArticlePageFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen({"Article page", "m.vela.test/blogg/*", stockBlog, "wait 3600; tab Blog; row 0 0; dump", pageShown, {"no alert; an empty page",
                  "no alert; an empty page",
                  "no alert; an empty page",
                  "no alert; an empty page",
                  "no alert; an empty page",
                  "no alert; the page \"Budsjettet for Grønnes er vedtatt\"",
                  "no alert; an empty page"}});
}

class SearchFaults : public FaultMatrixTest {};

TEST_F(SearchFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen({"Search", "api.vela.test/articles/*", stockBlog, "tab Blog; search grønnes if; tap Refresh; dump",
                 listShown, {notRespondingComma,
                  notRespondingComma,
                  notRespondingComma,
                  notRespondingComma,
                  notRespondingComma,
                  "no alert; 2 rows listed",
                  notRespondingComma}});
}

class LiveFaults : public FaultMatrixTest {};

TEST_F(LiveFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen({"Live", "resolver.vela.test/*", stockBlog, "tab Live; dump", liveShown, {errorOccured,
                  errorOccured,
                  errorOccured,
                  errorOccured,
                  errorOccured,
                  "no alert; movie player http://stream.vela.test/live/vela-nyheter.m3u8 (playing)",
                  errorOccured}});
}

class PushRegistrationFaults : public FaultMatrixTest {};

TEST_F(PushRegistrationFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen({"Push registration", "push.vela.test/*", stockBlog, "token <a1b2c3d4 e5f60718>; wait 10; dump",
                 nothingShown, {"no alert; the News tab stays as it was",
                  "no alert; the News tab stays as it was",
                  "no alert; the News tab stays as it was",
                  "no alert; the News tab stays as it was",
                  "no alert; the News tab stays as it was",
                  "no alert; the News tab stays as it was",
                  "no alert; the News tab stays as it was"}});
}

class NewsTabFaults : public FaultMatrixTest {};

TEST_F(NewsTabFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen({"News tab", "m.vela.test/nyheter*", stockBlog, "background 2000; dump", pageShown, {"no alert; an empty page",
                  "no alert; an empty page",
                  "no alert; an empty page",
                  "no alert; an empty page",
                  "no alert; an empty page",
                  "no alert; the page \"Vela Nyheter\"",
                  "no alert; an empty page"}});
}

class WeatherFaults : public FaultMatrixTest {};

TEST_F(WeatherFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen({"Weather", "weather.vela.test/*", stockBlog, "location 69.65 18.96; background 1; dump", weatherShown,
                 {"no alert; the header reads \"weather (waiting)\"",
                  "no alert; the header reads \"weather (waiting)\"",
                  "no alert; the header reads \"weather (waiting)\"",
                  "no alert; the header reads \"weather (waiting)\"",
                  "no alert; the header reads \"weather (waiting)\"",
                  "no alert; the header reads \"weather 7°C (weather5.png)\"",
                  "no alert; the header reads \"weather (waiting)\""}});
}

class ProgramsFaults : public FaultMatrixTest {};

TEST_F(ProgramsFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen({"Programs", "api.vela.test/ondemand/morvik/root.xml", "tab Programs; tab News",
                 "tab Programs; pull 80; dump", listShown,
                 {notResponding, notResponding, notResponding, notResponding, notRespondingComma,
                  "no alert; 4 rows listed", notResponding}});
}
