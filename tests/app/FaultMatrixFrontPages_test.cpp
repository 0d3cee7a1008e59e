// The three front pages (Blog, Video, Programs) in the fault matrix
// (FaultMatrix.h tells how it works): one table, a row per front page, every
// fault and the document of another kind run against each. They share one
// pipeline, so the rows differ only where their visits do: the Blog's stored
// copy is still current at launch (only a refresh fetches), the Video and
// Programs visits fetch at once.

#include "FaultMatrix.h"

namespace {

struct FrontPageRow {
    const char* name;  // the test's name
    ScreenUnderTest screen;
};

void PrintTo(const FrontPageRow& row, std::ostream* out) { *out << row.name; }

ScreenUnderTest withAnotherKindAndEndless(ScreenUnderTest screen, ScreenUnderTest::AnotherKind anotherKind,
                                          ScreenUnderTest::AnotherKind endless) {
    screen.anotherKind = std::move(anotherKind);
    screen.endless = std::move(endless);
    return screen;
}

// One entry per fault of the matrix, in its order: down, held, 500, cut off,
// garbage, no Last-Modified, redirect loop; then the document of another kind
// and the endless answer.
const std::vector<FrontPageRow> frontPages = {
    {"Blog", withAnotherKindAndEndless({"Blog front page",
                                        "blogg.vela.test/morvik/forside.xml",
                                        stockBlog,
                                        "wait 3600; tab Blog; dump",
                                        listShown,
                                        {notResponding, notResponding, notResponding, "no alert; 5 rows listed",
                                         "no alert; 5 rows listed", "no alert; 5 rows listed", notResponding}},
                                       {notRespondingComma, "wait 3600; tab Blog; tap Refresh; dump"},
                                       {notResponding, "wait 3600; tab Blog; tap Refresh; dump"})},
    // Opening the tab an hour later finds the stored copy too old and asks
    // the server whether it changed; Refresh then fetches it whatever the
    // answer. A second failure while the first one's alert is still up shows
    // no second one.
    {"Video", withAnotherKindAndEndless({"Video front page",
                                         "api.vela.test/video/morvik/root.xml",
                                         stockVideo,
                                         "wait 3600; tab Video; tap Refresh; dump",
                                         listShown,
                                         {notResponding, notResponding, notResponding, notResponding,
                                          notRespondingComma, "no alert; 5 rows listed", notResponding}},
                                        {notRespondingComma}, {notResponding})},
    {"Programs", withAnotherKindAndEndless({"Programs",
                                            "api.vela.test/ondemand/morvik/root.xml",
                                            "tab Programs; tab News",
                                            "tab Programs; pull 80; dump",
                                            listShown,
                                            {notResponding, notResponding, notResponding, notResponding,
                                             notRespondingComma, "no alert; 4 rows listed", notResponding}},
                                           {notRespondingComma}, {notResponding})},
};

}  // namespace

class FrontPageFaults : public FaultMatrixTest, public ::testing::WithParamInterface<FrontPageRow> {};

TEST_P(FrontPageFaults, TakeTheErrorPathAndKeepWhatWasStored) { checkScreen(GetParam().screen); }

INSTANTIATE_TEST_SUITE_P(EachFrontPage, FrontPageFaults, ::testing::ValuesIn(frontPages),
                         [](const ::testing::TestParamInfo<FrontPageRow>& info) { return info.param.name; });
