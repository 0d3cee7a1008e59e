// The screens of the Blog and News tabs, Live, push registration and the
// weather header in the fault matrix (FaultMatrix.h tells how it works); the
// front pages are FaultMatrixFrontPages_test.cpp.

#include "FaultMatrix.h"

namespace {

// Reduces a dump to its first player line. A row therefore expects "no alert; movie player
// <address> (playing)", or "no alert; no player" when no player opened.
std::string liveShown(const std::string& shown) {
    std::string player = firstLineWith(shown, "movie player ");
    return player.empty() ? "no alert; no player" : "no alert; " + player;
}

// Keeps the header's weather line from its first double quote on. A line holding right "weather
// 7°C (weather5.png)" thus gives: no alert; the header reads "weather 7°C (weather5.png)".
std::string weatherShown(const std::string& shown) {
    std::string reading = firstLineWith(shown, "right \"weather");
    return "no alert; the header reads " + reading.substr(reading.find('"'));
}

// Push registration draws nothing. The only check is whether the dump still holds "tab bar:
// [News]"; any other dump counts as another screen.
std::string nothingShown(const std::string& shown) {
    return has(shown, "tab bar: [News]") ? "no alert; the News tab stays as it was" : "no alert; another screen";
}

}  // namespace

class ArticleListFaults : public FaultMatrixTest {};

// The seven entries follow the matrix's order of faults. The sixth, the answer without
// Last-Modified, is the only one that still lists the five rows. Every other fault ends in the
// comma form of the not-responding alert after Refresh.
TEST_F(ArticleListFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    checkScreen(alsoUnder({"Article list",
                           "blogg.vela.test/morvik/kategori/*",
                           stockBlog,
                           "wait 3600; tab Blog; row 1 0; tap Refresh; dump",
                           listShown,
                           {notRespondingComma, notRespondingComma, notRespondingComma, notRespondingComma,
                            notRespondingComma, "no alert; 5 rows listed", notRespondingComma}},
                          answerUnreadable, notRespondingComma));
}

class ArticlePageFaults : public FaultMatrixTest {};

TEST_F(ArticlePageFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    // Every entry but the sixth expects the article's stored copy. The sixth expects the page
    // itself, which the answer without Last-Modified still loads.
    const std::string stored = storedCopyOf("Budsjettet for Grønnes er vedtatt");
    checkScreen(alsoUnder(
        {"Article page",
         "m.vela.test/blogg/*",
         stockBlog,
         "wait 3600; tab Blog; row 0 0; dump",
         webPageShown,
         {stored, stored, stored, stored, stored, "no alert; the page \"Budsjettet for Grønnes er vedtatt\"", stored}},
        stored, stored));
}

class SearchFaults : public FaultMatrixTest {};

TEST_F(SearchFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    // The search for "grønnes if" is sent again by Refresh. Only the sixth entry lists its two
    // rows; the other faults show the not-responding alert.
    checkScreen(alsoUnder({"Search",
                           "api.vela.test/articles/*",
                           stockBlog,
                           "tab Blog; search grønnes if; tap Refresh; dump",
                           listShown,
                           {notRespondingComma, notRespondingComma, notRespondingComma, notRespondingComma,
                            notRespondingComma, "no alert; 2 rows listed", notRespondingComma}},
                          answerUnreadable, notRespondingComma));
}

class LiveFaults : public FaultMatrixTest {};

TEST_F(LiveFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    // Each fault on the resolver ends in errorOccured, and no stream is played. Only the sixth
    // entry plays the live stream's address.
    checkScreen(
        alsoUnder({"Live",
                   "resolver.vela.test/*",
                   stockBlog,
                   "tab Live; dump",
                   liveShown,
                   {errorOccured, errorOccured, errorOccured, errorOccured, errorOccured,
                    "no alert; movie player http://stream.vela.test/live/vela-nyheter.m3u8 (playing)", errorOccured}},
                  errorOccured, errorOccured));
}

class PushRegistrationFaults : public FaultMatrixTest {};

TEST_F(PushRegistrationFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    // After the token, the ten-second wait lets the registration's requests run. All nine outcomes
    // are the same: the seven faults, the document of another kind and the endless answer each
    // leave the News tab as it was.
    checkScreen(alsoUnder({"Push registration",
                           "push.vela.test/*",
                           stockBlog,
                           "token <a1b2c3d4 e5f60718>; wait 10; dump",
                           nothingShown,
                           {"no alert; the News tab stays as it was", "no alert; the News tab stays as it was",
                            "no alert; the News tab stays as it was", "no alert; the News tab stays as it was",
                            "no alert; the News tab stays as it was", "no alert; the News tab stays as it was",
                            "no alert; the News tab stays as it was"}},
                          "no alert; the News tab stays as it was", "no alert; the News tab stays as it was"));
}

class NewsTabFaults : public FaultMatrixTest {};

TEST_F(NewsTabFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    const std::string stored = storedCopyOf("Vela Nyheter");
    // The visit is a stay of 2000 in the background followed by a dump. Each fault except the
    // sixth leaves the stored copy of "Vela Nyheter" on screen.
    checkScreen(alsoUnder({"News tab",
                           "m.vela.test/nyheter*",
                           stockBlog,
                           "background 2000; dump",
                           webPageShown,
                           {stored, stored, stored, stored, stored, "no alert; the page \"Vela Nyheter\"", stored}},
                          stored, stored));
}

class WeatherFaults : public FaultMatrixTest {};

TEST_F(WeatherFaults, TakeTheErrorPathAndKeepWhatWasStored) {
    // The location is given before one background stay. The header stays "weather (waiting)" under
    // every fault. Only the sixth entry reads the temperature and its picture, "7°C
    // (weather5.png)".
    checkScreen(alsoUnder(
        {"Weather",
         "weather.vela.test/*",
         stockBlog,
         "location 69.65 18.96; background 1; dump",
         weatherShown,
         {"no alert; the header reads \"weather (waiting)\"", "no alert; the header reads \"weather (waiting)\"",
          "no alert; the header reads \"weather (waiting)\"", "no alert; the header reads \"weather (waiting)\"",
          "no alert; the header reads \"weather (waiting)\"",
          "no alert; the header reads \"weather 7°C (weather5.png)\"",
          "no alert; the header reads \"weather (waiting)\""}},
        "no alert; the header reads \"weather (waiting)\"", "no alert; the header reads \"weather (waiting)\""));
}
