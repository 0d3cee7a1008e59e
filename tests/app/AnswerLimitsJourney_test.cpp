// An answer without end on the screens that fetch the largest documents: the
// journey finishes, the screen takes its failure path, and what it stored
// before is still shown afterwards.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "ProgramJourneyTest.h"

namespace {

struct EndlessCase {
    const char* screen;
    const char* route;
    const char* stock;  // stores the screen's copy
    const char* visit;  // under the fault: the screen, its alert, the screen again
    const char* failure;
    const char* kept;  // what still shows of the stored copy
};

const EndlessCase endlessCases[] = {
    {"Video front page", "api.vela.test/video/morvik/root.xml", "tab Video; tab News",
     "wait 3600; tab Video; tap Refresh; dump; alert OK; dump",
     "alert \"Error loading content\": \"The server is not responding. Please try again later.\" [OK]",
     "section \"Siste klipp\""},
    {"Video clip list", "api.vela.test/video/morvik/arkiv.rss", "tab Video; row 1 5; back; tab News",
     "wait 3600; tab Video; row 1 5; tap Refresh; dump; alert OK; dump",
     "alert \"Error loading content\": \"The server is not responding, Please try again later\" [OK]",
     "row \"Arkiv: Ferja som ble borte (1)\""},
};

class EndlessAnswerJourneyTest : public ProgramJourneyTest, public ::testing::WithParamInterface<EndlessCase> {};

TEST_P(EndlessAnswerJourneyTest, FinishesOnTheFailurePathKeepingTheStoredCopy) {
    const EndlessCase& example = GetParam();
    ASSERT_EQ(run(example.stock), 0) << errors.str();

    ASSERT_EQ(run(example.visit, {std::string(example.route) + "=endless"}), 0) << errors.str();
    std::string text = output.str();
    EXPECT_NE(text.find(example.failure), std::string::npos) << text;
    std::string afterwards = text.substr(text.rfind(example.failure) + std::string(example.failure).size());
    EXPECT_NE(afterwards.find(example.kept), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Screens, EndlessAnswerJourneyTest, ::testing::ValuesIn(endlessCases), [](const auto& info) {
    std::string name;
    for (char c : std::string(info.param.screen)) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        }
    }
    return name;
});

// The More Apps list fetches its feed while the tab opens: it shows no rows
// rather than waiting for the end of an answer that has none.
class EndlessFeedJourneyTest : public ProgramJourneyTest {};

TEST_F(EndlessFeedJourneyTest, MoreAppsOpensWithoutRows) {
    ASSERT_EQ(run("tab More Apps; dump", {"www.vela.test/apps/*=endless"}), 0) << errors.str();
    EXPECT_TRUE(shows("navigation bar \"More Apps From Vela\"")) << output.str();
    EXPECT_FALSE(shows("    row ")) << output.str();
}

}  // namespace
