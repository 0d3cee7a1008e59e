// The application's frame as a reader goes through it in `vela-morvik`,
// against the program's own newsroom: the push switches kept between two
// launches, a refused change, the other applications, the About page and the
// statistics tab's way back to the More list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramJourneyTest.h"

namespace {

class FrameJourneyTest : public ProgramJourneyTest {};

TEST_F(FrameJourneyTest, ASwitchTurnedOnIsStillOnAtTheNextLaunch) {
    ASSERT_EQ(run("tab Push-notifications; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("  section \"Sport\"\n    row \"Fotball\" switch:off\n")) << output.str();
    ASSERT_EQ(run("tab Push-notifications; switch 1 0; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("row \"Fotball\" switch:on\n")) << output.str();
    ASSERT_EQ(run("tab Push-notifications; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("row \"Fotball\" switch:on\n")) << "the service kept it: " << output.str();
    EXPECT_TRUE(shows("row \"Vintersport\" switch:off\n"));
}

TEST_F(FrameJourneyTest, AChangeTheServiceRefusesGoesBackWithAnAlert) {
    // The two lists are answered; everything after them fails.
    ASSERT_EQ(run("tab Push-notifications; switch 0 0; dump; alert OK; dump", {"push.vela.test/*=500:after:2"}), 0)
        << errors.str();
    EXPECT_TRUE(shows("alert \"Push-notifications\": \"Your choice could not be saved. Please try again later.\" [OK]"))
        << output.str();
    EXPECT_TRUE(shows("row \"Siste nytt\" switch:off\n"));
    EXPECT_EQ(output.str().find("switch:on"), std::string::npos) << output.str();
}

TEST_F(FrameJourneyTest, ASwitchCanBeTurnedOnlyOnceTheListHasLoaded) {
    EXPECT_EQ(run("tab Push-notifications; switch 9 0"), 1);
    EXPECT_EQ(errors.str(), "vela-morvik: switch 9 0: the list on screen has no row 0 in section 9\n");
    EXPECT_EQ(run("tab Blog; switch 0 0"), 1);
    EXPECT_EQ(errors.str(), "vela-morvik: switch 0 0: that row has no switch\n");
    EXPECT_EQ(run("tab Push-notifications; switch x"), 1);
}

TEST_F(FrameJourneyTest, AnInstalledApplicationOpensAndAMissingOneItsStorePage) {
    ASSERT_EQ(run("tab More Apps; dump; installed velasport velatv; row 0 0; row 0 1; row 0 3; installed; row 0 0"), 0)
        << errors.str();
    EXPECT_TRUE(shows("navigation bar \"More Apps From Vela\"\n")) << output.str();
    EXPECT_TRUE(shows("row \"Vela Sport\" \"Resultater, tabeller og direkte fra alle kampene.\" >\n"));
    EXPECT_EQ(output.str().find("Vela Morvik"), std::string::npos) << "this application is not listed";
    std::string opened = output.str().substr(output.str().find("opened"));
    EXPECT_EQ(opened,
              "opened velasport://\n"
              "opened http://apps.store.test/no/app/vela-vaer/id400100102\n"
              "opened http://apps.store.test/no/app/vela-radio/id400100104\n"
              "opened http://apps.store.test/no/app/vela-sport/id400100101\n");
    EXPECT_EQ(run("installed velasport://"), 1);
}

// A feed that breaks off, with or without an honest length, is no list:
// not even the apps that came whole before the break.
TEST_F(FrameJourneyTest, AnAppsFeedThatBreaksOffListsNothing) {
    for (const char* fault : {"www.vela.test/apps/*=truncated", "www.vela.test/apps/*=cut-off"}) {
        ASSERT_EQ(run("tab More Apps; dump", {fault}), 0) << errors.str();
        EXPECT_TRUE(shows("navigation bar \"More Apps From Vela\"\n")) << output.str();
        EXPECT_EQ(output.str().find("row \""), std::string::npos) << fault << ": " << output.str();
    }
}

TEST_F(FrameJourneyTest, TheStatisticsStartPageUnderMoreLeadsBackToTheMoreList) {
    auto withStatisticsTabs = [](ProgramSettings& settings) { settings.statisticsTabs = true; };
    ASSERT_EQ(run("tab Statistics; link Tilbake; dump", {}, withStatisticsTabs), 0) << errors.str();
    EXPECT_TRUE(shows("    row \"Statistics\" >\n")) << "the More list: " << output.str();
}

TEST_F(FrameJourneyTest, TheAboutTabShowsTheAboutPageAndTheMoreListIsStyled) {
    ASSERT_EQ(run("tab About; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("Om Vela Morvik")) << output.str();
    ASSERT_EQ(run("tab More; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("    row \"Blog\" >\n")) << output.str();
}

}  // namespace
