/*
 * Runs each screen's fault matrix and keeps docs/fault-matrix.md in step with what the runs saw.
 * checkScreen first stocks a home with one healthy run. Then, for each fault, it copies that home,
 * snapshots what it stores and how many pictures it holds, and visits the screen with the fault on
 * its route. It compares the outcome and the stored content, and adds a row to a markdown table.
 * writeSection merges that table into the shared document under a file lock. The free helpers at
 * the end turn a visit's dump text into the outcome strings the screens expect.
 */
#include "FaultMatrix.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "StoredContent.h"
#include "app/src/MorvikProgram.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLTimeoutCeiling.h"
#include "platform/ui/LocationManager.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"
#include "tracker/GANTracker.h"

using namespace platform;

namespace {

// One server fault: the label used in the document, its spelling for --fault, and its meaning for
// the document's key.
struct ServerFault {
    const char* label;    // as the document names it
    const char* fault;    // as --fault takes it
    const char* meaning;  // what the newsroom does, for the document's key
};

// "held" answers later than the client waits: the request's time-out ends it.
const ServerFault serverFaults[] = {
    {"down", "down", "the connection closes without an answer"},
    {"slow past the time-out", "held",
     "the answer is held longer than the request waits (every time-out is lowered to 2 s for the run)"},
    {"500", "500", "an error page with status 500, before any service acts"},
    {"cut off", "cut-off", "the service acts, then the connection closes part-way through its answer"},
    {"garbage", "garbage", "status 200 with random bytes in place of the answer (a service has acted)"},
    {"no Last-Modified", "no-last-modified",
     "the right answer without its \"Last-Modified\" header: as far as the screen can tell, a healthy server"},
    {"redirect loop", "redirect-loop", "a 302 back to the address asked for, again and again"},
};

// Answers a screen must refuse by what they are, not by how they arrive: each
// screen says its outcome (and, if need be, its own visit) for them.
const ServerFault anotherKind = {
    "another kind", "wrong-kind",
    "status 200 with a well-formed document of another kind (an RSS feed of clips; in place of a feed, a "
    "property list)"};
// Like anotherKind, kept out of serverFaults, so checkScreen adds its row only from the screen's
// own ScreenUnderTest::endless; heading() lists both after the seven common faults.
const ServerFault endless = {
    "endless", "endless",
    "status 200 and the answer sent over and over, without end and without a length: the application's size "
    "limit for the answer ends it"};

// How long a request waits for a held answer in these runs, instead of its
// own time-out of up to a minute.
constexpr double heldAnswerTimeout = 2;

// What every launch notes for itself in the user defaults, whatever the
// newsroom answers: they are left out of the comparison.
constexpr const char* launchNotes = "activeTab,appWentIntoBackgroundDate";

// The times at which a web page was stored, left out of the comparison.
constexpr const char* pageTimes = "html.timestamp,html.secondsSinceEpoch";

// Escapes text for one markdown table cell: a '|' would end the cell and a newline the row, so
// "a|b" plus a newline plus "c" becomes the single line a\|b\nc.
std::string cell(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        escaped += c == '|' ? std::string("\\|") : c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return escaped;
}

// Under the source tree, not the build tree, so every run rewrites the document that is checked
// in.
std::filesystem::path matrixDocument() { return std::filesystem::path(VELA_SOURCE_DIR) / "docs" / "fault-matrix.md"; }

// Written afresh on every write, so a change to any fault's meaning reaches the key without a
// section changing.
std::string heading() {
    std::string text =
        "# What the reader sees when the newsroom fails\n\n"
        "Written by the fault-matrix tests (tests/app/FaultMatrix*_test.cpp; `ctest --preset debug -R Faults`\n"
        "runs them). Each screen that fetches something was first visited with the newsroom healthy, so\n"
        "that the home holds what the screen stores; then, in a fresh copy of that home, a second launch\n"
        "visited it again with one fault on the screen's route. Any difference from the table below fails\n"
        "the test and rewrites the screen's section, so this document is what the last run saw.\n\n"
        "How to read it: one section per screen, one row per fault. \"route\" is where the screen\n"
        "fetches from and the fault, as `vela-morvik --fault` takes them (`:after:N`: the first N\n"
        "requests there are answered as usual). \"What the reader sees\" is the end of the journey: the\n"
        "alerts on screen, each as `alert \"title\": \"message\" [buttons]` in the order they came, joined\n"
        "by \" / \"; or, when no alert shows, \"no alert;\" and what the screen shows instead; \"N new\n"
        "files in FOLDER\" counts the pictures the visit stored where the screen keeps them. Every\n"
        "journey in every row ended with status 0, and every file, database row and user default the\n"
        "home held before the visit was byte for byte the same after it (only the times at which a\n"
        "document or a web page was stored again, after a fetch that succeeded, may differ). A web\n"
        "page shown from its stored copy has the notice \"Stored copy from <time>. The page could not\n"
        "be loaded.\" above it (for the statistics, \"Stored at <time>: the statistics may have changed\n"
        "since.\" as its heading); without a stored copy the screen shows the page \"The page could not\n"
        "be loaded\" with its link \"Try again\".\n\n"
        "The faults:\n\n";
    for (const ServerFault& fault : serverFaults) {
        text += "- " + std::string(fault.label) + " (`" + fault.fault + "`): " + fault.meaning + ".\n";
    }
    // The two per-screen faults follow, in the same order checkScreen appends their rows.
    for (const ServerFault& fault : {anotherKind, endless}) {
        text += "- " + std::string(fault.label) + " (`" + fault.fault + "`): " + fault.meaning + ".\n";
    }
    return text + "\n";
}

// The document with the heading written afresh and the screen's section put
// in place of its old one (or added); the sections stay in the order the
// screens first wrote them.
std::string withSection(const std::string& document, const std::string& title, const std::string& section) {
    // The markers bracket one screen's section; the title is part of each, so two screens never
    // share a marker.
    const std::string start = "<!-- " + title + " -->\n";
    const std::string stop = "<!-- end " + title + " -->\n";
    // The heading holds no "<!-- " of its own, so the first marker is where the sections begin;
    // everything before it is dropped for the fresh heading.
    std::size_t firstSection = document.find("<!-- ");
    std::string text = heading() + (firstSection == std::string::npos ? "" : document.substr(firstSection));
    std::size_t from = text.find(start);
    // The stop marker is searched from the start marker on. When either is missing, the new
    // section is appended, so a first run adds it at the end.
    std::size_t to = from == std::string::npos ? std::string::npos : text.find(stop, from);
    std::string replaced = start + section + stop;
    if (from == std::string::npos || to == std::string::npos) {
        return text + replaced;
    }
    // Keeps the text before the old start marker and after its stop marker, so the other screens'
    // sections keep their places.
    return text.substr(0, from) + replaced + text.substr(to + stop.size());
}

// Counts only regular files directly in the folder. A folder that does not exist sets the error
// when the iterator is made, so the loop never runs and the count is 0.
std::size_t filesIn(const std::filesystem::path& folder) {
    std::error_code error;
    std::size_t files = 0;
    for (std::filesystem::directory_iterator walk(folder, error), end; !error && walk != end; walk.increment(error)) {
        files += walk->is_regular_file();
    }
    return files;
}

// A snapshot of the documents directory and the user defaults. The defaults every launch writes,
// and the screen's own notes, are left out, so only the fault's effects can differ.
StoredContent storedIn(const TemporaryHome& home, const std::string& ignoredColumns, const std::string& readersNotes) {
    StoredContent content = StoredContent::of(home.documentsDirectory(), ignoredColumns);
    content.addPreferences(home.preferencesPath(), std::string(launchNotes) + "," + readersNotes);
    return content;
}

// The same alert on screen twice: one failure shown as two.
bool repeatsAnAlert(const std::string& shown) {
    // Only whole lines that start with "alert " at column 0 are compared, and they must match
    // exactly; the same title with another message is not a repeat.
    std::istringstream lines(shown);
    std::string line;
    std::vector<std::string> alerts;
    while (std::getline(lines, line)) {
        if (line.rfind("alert ", 0) == 0) {
            if (std::find(alerts.begin(), alerts.end(), line) != alerts.end()) {
                return true;
            }
            alerts.push_back(line);
        }
    }
    return false;
}

// "Under `wrong-kind` the visit is `…`." for the faults whose visit is the screen's own.
std::string ownVisits(const ScreenUnderTest& screen) {
    std::string text;
    for (const auto& [fault, outcome] :
         {std::pair{anotherKind, screen.anotherKind}, std::pair{endless, screen.endless}}) {
        if (outcome && !outcome->visit.empty()) {
            text += "Under `" + std::string(fault.fault) + "` the visit is `" + cell(outcome->visit) + "`.\n\n";
        }
    }
    return text;
}

}  // namespace

// English so that alert texts match the expected strings, and a fresh location simulation so no
// earlier test's position carries over.
void FaultMatrixTest::SetUp() {
    Localization::setLanguage("en");
    LocationManager::resetSimulation();
}

// Puts back the 0 that checkScreen sets for every fault but held, and resets what the last run
// left running.
void FaultMatrixTest::TearDown() {
    URLTimeoutCeiling::set(0);
    GANTracker::sharedTracker()->stopTracker();
    LocationManager::resetSimulation();
}

// One launch of the program. It takes a single journey expression, the given faults and empty
// input, and configure is applied last, so it can change any setting. The status, screen text and
// errors come back as strings.
FaultMatrixTest::Run FaultMatrixTest::run(const std::string& home, const std::string& journey,
                                          const std::vector<std::string>& faults,
                                          const std::function<void(ProgramSettings&)>& configure) {
    ProgramSettings settings;
    settings.home = home;
    settings.expressions = {journey};
    settings.faults = faults;
    if (configure) {
        configure(settings);
    }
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

void FaultMatrixTest::checkScreen(const ScreenUnderTest& screen) {
    // Seven outcomes are needed, one per serverFaults entry in order. Missing ones are padded with
    // "" below, so the rows still run and show what was seen.
    EXPECT_EQ(screen.expected.size(), std::size(serverFaults)) << "one outcome a fault";
    TemporaryHome stocked;
    // The stocking run meets no fault but takes the same configure as the visits, so both see the
    // same tabs.
    Run stock = run(stocked.path(), screen.stock, {}, screen.configure);
    ASSERT_EQ(stock.status, 0) << stock.errors;
    // With answeredFirst 2 this is ":after:2". It goes on every row's route, wrong-kind and
    // endless included.
    std::string after = screen.answeredFirst > 0 ? ":after:" + std::to_string(screen.answeredFirst) : "";

    // One table row: the fault, the journey run under it, and the outcome expected.
    struct Row {
        ServerFault fault;
        std::string visit;
        std::string expected;
    };
    std::vector<Row> faultRows;
    for (std::size_t index = 0; index < std::size(serverFaults); ++index) {
        faultRows.push_back(
            {serverFaults[index], screen.visit, index < screen.expected.size() ? screen.expected[index] : ""});
    }
    // A screen lacking either still runs its other rows; only this expectation fails.
    EXPECT_TRUE(screen.anotherKind && screen.endless) << "every screen meets another kind and an endless answer";
    for (const auto& [fault, outcome] :
         {std::pair{anotherKind, screen.anotherKind}, std::pair{endless, screen.endless}}) {
        if (outcome) {
            // An empty visit falls back to the screen's own journey.
            faultRows.push_back({fault, outcome->visit.empty() ? screen.visit : outcome->visit, outcome->expected});
        }
    }

    std::string rows;
    bool allAsExpected = true;
    for (const Row& row : faultRows) {
        const ServerFault& fault = row.fault;
        SCOPED_TRACE(screen.title + " × " + fault.label);
        // Every row gets its own copy of the stocked home, so what one fault writes never meets
        // the next fault.
        TemporaryHome home;
        std::filesystem::copy(
            stocked.path(), home.path(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        home.restart();
        // A document stored again unchanged carries a new time; only a
        // fetch that succeeded may do that.
        bool refetchAllowed = std::string(fault.fault) == "no-last-modified";
        // Every launch loads the News front page, and a web page that loads
        // is stored again with its new time; its text must stay the same.
        std::string ignored = std::string(pageTimes) + (refetchAllowed ? ",timestamp,secondsSinceEpoch" : "");
        StoredContent before = storedIn(home, ignored, screen.readersOwnNotes);
        std::filesystem::path folder = std::filesystem::path(home.documentsDirectory()) / screen.filesFolder;
        std::size_t filesBefore = filesIn(folder);
        std::string routeFault = screen.route + "=" + fault.fault + after;
        // Only held answers need the lowered time-out; 0 for every other fault.
        URLTimeoutCeiling::set(std::string(fault.fault) == "held" ? heldAnswerTimeout : 0);
        // The count is cumulative over the process, so the check compares it before and after this
        // visit only.
        int mainThreadWaitsBefore = URLConnection::synchronousSendsOnMainThread();
        Run visit = run(home.path(), row.visit, {routeFault}, screen.configure);
        URLTimeoutCeiling::set(0);
        // Whatever the server does, the main thread never waits for it: the
        // next command is served while an answer is held.
        EXPECT_EQ(URLConnection::synchronousSendsOnMainThread(), mainThreadWaitsBefore)
            << "the main thread waited for the network (the log names the addresses)\n"
            << visit.errors;

        EXPECT_EQ(visit.status, 0) << visit.errors;
        StoredContent afterwards = storedIn(home, ignored, screen.readersOwnNotes);
        EXPECT_EQ(before.changesIn(afterwards), "") << "what was stored before changed";
        // With nothing stored before, the comparison above would pass however the visit behaved.
        EXPECT_FALSE(before.entries.empty()) << "the first run stored nothing to compare";

        std::string alerts = alertsIn(visit.shown);
        EXPECT_FALSE(repeatsAnAlert(visit.shown)) << "the same alert twice: " << alerts;
        // The alerts, joined by " / ", when any showed; otherwise the screen's own quiet
        // description, e.g. "no alert; 5 rows listed", then "; 0 new files in articles_Kultur"
        // when the screen names a folder.
        std::string seen = alerts.empty() ? screen.quietResult(visit.shown) : alerts;
        if (!screen.filesFolder.empty()) {
            seen += "; " + std::to_string(filesIn(folder) - filesBefore) + " new files in " + screen.filesFolder;
        }
        const std::string& expected = row.expected;
        EXPECT_EQ(seen, expected) << visit.shown;
        // The loop goes on past a mismatch, so the document gets every row of this run, not just
        // those up to the first failure.
        allAsExpected = allAsExpected && seen == expected;
        rows += "| " + std::string(fault.label) + " | `" + cell(routeFault) + "` | " + cell(seen) + " |\n";
    }
    std::string section = "## " + screen.title + "\n\n" + "Stored first: `" + cell(screen.stock) +
                          "`; then, under the fault: `" + cell(screen.visit) + "`\n\n" +
                          (screen.readersOwnNotes.empty()
                               ? ""
                               : "The visit's own action writes `" + screen.readersOwnNotes +
                                     "` in the user defaults whatever the server answers: it is not compared.\n\n") +
                          ownVisits(screen) + "| fault | route | what the reader sees |\n|---|---|---|\n" + rows + "\n";
    // writeSection is true only when the section was already there word for word, so a run that
    // sees anything new rewrites the document and fails here.
    EXPECT_TRUE(writeSection(screen.title, section)) << matrixDocument() << " did not hold this run's section";
    EXPECT_TRUE(allAsExpected);
}

// The screens run as separate ctest processes side by side, so the read, merge and write happen
// under an exclusive flock on a side file. A document that does not exist reads as empty and
// becomes the heading plus this section. Nothing is written when the merge changes nothing.
bool FaultMatrixTest::writeSection(const std::string& title, const std::string& section) {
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

// Alerts in the order they appear, one per line that starts with "alert " at column 0, joined by "
// / "; "" when none showed, which makes checkScreen ask the screen's quietResult.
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

// Counts only rows at exactly four spaces of indent, as the dumps list a table's rows; deeper rows
// are not counted.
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

// Returns the first matching line without its leading spaces, or "" when no line holds the text.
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

std::string listShown(const std::string& shown) {
    return "no alert; " + std::to_string(rowsIn(shown)) + " rows listed";
}

// The title is the first quoted text on the web view line, quotes included: a line such as web
// view "Været" followed by its address gives "no alert; the page \"Været\"".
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

// A stored-copy notice or heading wins over the page line. The title is taken after "no alert; the
// page ", so "Sport" gives "no alert; the stored copy of \"Sport\", with the notice", the string
// storedCopyOf builds.
std::string webPageShown(const std::string& shown) {
    std::string page = pageShown(shown);
    std::string notice = firstLineWith(shown, "text \"Stored copy from ");
    std::string headline = firstLineWith(shown, "text \"Stored at ");
    if (!notice.empty() || !headline.empty()) {
        const std::string titled = "no alert; the page ";
        std::string title = page.rfind(titled, 0) == 0 ? page.substr(titled.size()) : "an untitled page";
        return "no alert; the stored copy of " + title +
               (notice.empty() ? ", its time as the heading" : ", with the notice");
    }
    // The could-not-load page is told apart by whether its "Try again" link shows.
    if (page == "no alert; the page \"The page could not be loaded\"") {
        return page + (has(shown, "text \"Try again\"") ? " with \"Try again\"" : " without a way to try again");
    }
    return page;
}
