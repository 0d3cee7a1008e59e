// An alert or action sheet on screen takes every touch, in journeys as on the
// phone: rows, accessories, pages, pulls, bar buttons, tabs and links behind
// it do nothing until one of its buttons is pressed.

#include <gtest/gtest.h>

#include <string>

#include "ProgramJourneyTest.h"

namespace {

class AlertTouchesJourneyTest : public ProgramJourneyTest {
protected:
    // The Programs front page stored by an earlier launch; with the newsroom
    // down, the latest broadcast's play button brings up an alert.
    void SetUp() override {
        ProgramJourneyTest::SetUp();
        ASSERT_EQ(run("tab Programs; tab News"), 0) << errors.str();
    }
    int runOffline(const std::string& journey) { return run(journey, {"*=down"}); }
};

TEST_F(AlertTouchesJourneyTest, EveryTouchBehindTheAlertIsTakenByIt) {
    ASSERT_EQ(runOffline("tab Programs; flicker play; dump"), 0) << errors.str();
    const std::string underTheAlert = output.str();
    ASSERT_NE(underTheAlert.find("\nalert \""), std::string::npos) << underTheAlert;
    ASSERT_NE(underTheAlert.find("    row \"Morvik i dag\" >\n"), std::string::npos) << underTheAlert;

    const char* touches[] = {"flicker play", "row 1 0",   "accessory 1 0", "swipe left", "pull 80",
                             "tap Refresh",  "tab Blog",  "back",          "customize",  "link Sport",
                             "switch 1 0",   "segment 0", "type Morvik",   "search smør"};
    for (const char* touch : touches) {
        SCOPED_TRACE(touch);
        EXPECT_EQ(runOffline(std::string("tab Programs; flicker play; ") + touch + "; dump"), 0) << errors.str();
        EXPECT_EQ(errors.str(),
                  std::string("vela-morvik: ") + touch +
                      ": the alert on screen takes the touch (alert BUTTON presses one of its buttons)\n");
        EXPECT_EQ(output.str(), underTheAlert) << "nothing behind the alert reacts, and no second alert comes";
    }
}

TEST_F(AlertTouchesJourneyTest, OnceTheAlertIsAnsweredTheScreenTakesTouchesAgain) {
    ASSERT_EQ(runOffline("tab Programs; flicker play; alert OK; row 1 0; dump"), 0) << errors.str();
    EXPECT_EQ(errors.str().find("takes the touch"), std::string::npos) << errors.str();
    EXPECT_TRUE(shows("navigation bar \"Morvik i dag\"\n  back \"Programs\"\n")) << output.str();
}

// The sheet for arranging the tabs lies over the More list: its rows, and
// the screens they open, are out of reach until Done.
TEST_F(AlertTouchesJourneyTest, TheSheetForArrangingTheTabsTakesTouchesUntilDone) {
    ASSERT_EQ(run("customize; row 0 1; tap Send tip; tab Blog; dump"), 0) << errors.str();
    const std::string taken = ": the sheet for arranging the tabs takes the touch (done closes it)\n";
    EXPECT_EQ(errors.str(),
              "vela-morvik: row 0 1" + taken + "vela-morvik: tap Send tip" + taken + "vela-morvik: tab Blog" + taken);
    EXPECT_TRUE(shows("navigation bar \"Configure\"\n  right \"Done\"\n")) << output.str();
    EXPECT_FALSE(shows("spinner")) << "no tip is being sent behind the sheet";

    ASSERT_EQ(run("customize; move-tab Blog 0; done; row 0 1; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("navigation bar \"Tip Vela\"")) << output.str();
}

// A programme a notification plays lies over the sheet: its own controls
// answer, and the sheet is met again once the player has gone.
TEST_F(AlertTouchesJourneyTest, APlayerOverTheArrangingSheetTakesItsOwnTouches) {
    ASSERT_EQ(run("customize; push {\"d\": \"s\", \"progid\": 200011}; cancel-video; dump"), 0) << errors.str();
    EXPECT_EQ(errors.str(), "");
    EXPECT_FALSE(shows("movie player")) << output.str();
    EXPECT_TRUE(shows("navigation bar \"Configure\"\n  right \"Done\"\n")) << output.str();
}

}  // namespace
