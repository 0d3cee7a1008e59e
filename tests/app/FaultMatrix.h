#pragma once

// Every screen that fetches something, against every way its server can
// fail, through `vela-morvik` journeys against the program's own newsroom: the
// screen takes its error path (its alert, or its quiet fallback), the journey
// ends, and what the reader had stored before is still there, unchanged.
//
// A first run stores what the screen shows; a second run in a copy of that
// home visits the screen again with the fault on its route. What the reader
// sees is written into docs/fault-matrix.md, one section per screen: a run
// that sees something else rewrites its section there and fails, so the
// document always holds what the last run saw. Each screen is a suite of its
// own (in FaultMatrix*_test.cpp), so that ctest runs the screens side by side.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/src/ProgramSettings.h"

struct ScreenUnderTest {
    std::string title;
    std::string route;  // where the screen fetches from
    std::string stock;  // a journey that stores what the screen shows
    std::string visit;  // the journey that visits it again under the fault
    // What the reader sees when no alert shows, read from the visit's dumps.
    std::function<std::string(const std::string& shown)> quietResult;
    // Each fault's outcome: an alert's exact text, or the quiet result.
    std::vector<std::string> expected;
    // Requests on the route answered as usual before the fault starts
    // (`:after:N`), so that the fault meets a later request of the screen.
    int answeredFirst = 0;
    // Program options both runs take (the statistics tabs, say).
    std::function<void(ProgramSettings&)> configure = {};
    // User defaults (comma-separated keys) that the visit's own actions
    // write whatever the server answers; left out of the comparison.
    std::string readersOwnNotes = {};
    // A folder below the documents where the screen keeps files it fetched
    // on the route (pictures): the outcome then also tells how many files
    // the visit added there, which only a healthy server may do.
    std::string filesFolder = {};
    // Every screen also meets a well-formed document of another kind on its
    // route, and an answer without end: the outcome, and the journey for it
    // when the screen's own visit would not fetch (a stored copy still
    // current at launch). Both are required.
    struct AnotherKind {
        std::string expected;
        std::string visit = {};
    };
    std::optional<AnotherKind> anotherKind = {};
    std::optional<AnotherKind> endless = {};
};

// The screen with its outcomes under a document of another kind and an
// endless answer, each met on the screen's own visit.
inline ScreenUnderTest alsoUnder(ScreenUnderTest screen, std::string anotherKind, std::string endless) {
    screen.anotherKind = {{std::move(anotherKind)}};
    screen.endless = {{std::move(endless)}};
    return screen;
}

class FaultMatrixTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Run {
        int status = 0;
        std::string shown;
        std::string errors;
    };

    static Run run(const std::string& home, const std::string& journey, const std::vector<std::string>& faults,
                   const std::function<void(ProgramSettings&)>& configure = {});

    // Runs the screen under every fault; checks the outcome, that the journey
    // ended and that nothing stored changed; writes its section.
    void checkScreen(const ScreenUnderTest& screen);

    // Puts the section into the document; false when it was not there as is.
    static bool writeSection(const std::string& title, const std::string& section);
};

// Journeys that store what several screens show.
// The Blog front page, a category list, an article and a search; ends on the
// News tab so that the next launch does not open the Blog at once.
inline const std::string stockBlog = "tab Blog; row 1 0; back; row 0 0; back; search grønnes if; back; back; tab News";
// The Video front page (its document, thumbnails and category icons), the
// "Arkiv" clip list and a headline's details; ends on the News tab.
inline const std::string stockVideo = "tab Video; row 1 5; back; accessory 0 1; back; tab News";

// The alerts, as the screen text shows them.
inline const std::string notResponding =
    "alert \"Error loading content\": \"The server is not responding. Please try again later.\" [OK]";
inline const std::string notRespondingComma =
    "alert \"Error loading content\": \"The server is not responding, Please try again later\" [OK]";
// A list's answer that is well-formed but no feed: the server did answer.
inline const std::string answerUnreadable =
    "alert \"Error loading content\": \"The answer from the server could not be read. Please try again later.\" [OK]";
inline const std::string errorOccured = "alert \"Error\": \"An error has occured. \\nPlease try again later\" [OK]";

// Reading a visit's dumps.
std::string alertsIn(const std::string& shown);
int rowsIn(const std::string& shown);
bool has(const std::string& shown, const std::string& text);
std::string firstLineWith(const std::string& shown, const std::string& text);
// "no alert; N rows listed"
std::string listShown(const std::string& shown);
// `web view "Title" address` once a page has loaded, `web view address` before:
// "no alert; the page "Title"" or "no alert; an empty page".
std::string pageShown(const std::string& shown);
inline std::string storedCopyOf(const std::string& title) {
    return "no alert; the stored copy of \"" + title + "\", with the notice";
}
inline const std::string couldNotLoad = "no alert; the page \"The page could not be loaded\" with \"Try again\"";

// pageShown, with the pages the screens show in place of one that could not be
// loaded: "no alert; the stored copy of "Title", with the notice" or "no
// alert; the page "The page could not be loaded" with "Try again"".
std::string webPageShown(const std::string& shown);
