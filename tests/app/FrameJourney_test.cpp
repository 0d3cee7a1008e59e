// The application's frame as a reader goes through it in `vela-morvik`,
// against the program's own newsroom: the push switches kept between two
// launches, a refused change, the other applications and the About page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgramJourneyTest.h"
#include "newsroom/src/PushSubscriptionStore.h"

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

// The switch's answer, and every answer after it, is lost: whether the
// service acted or not, the screen cannot know, and says so.
struct LostAnswer {
    const char* fault;
    const char* atTheNextLaunch;
};

class LostAnswerJourneyTest : public ProgramJourneyTest, public ::testing::WithParamInterface<LostAnswer> {};

TEST_P(LostAnswerJourneyTest, TheChoiceIsShownAsUnknownUntilTheServiceTells) {
    ASSERT_EQ(run("tab Push-notifications; switch 0 0; dump", {GetParam().fault}), 0) << errors.str();
    EXPECT_TRUE(shows("row \"Siste nytt\" (spinner)\n")) << output.str();
    EXPECT_TRUE(shows("alert \"Push-notifications\": \"Your choice may not have been saved, and your notifications "
                      "could not be checked. Please try again later.\" [OK]"));
    EXPECT_EQ(output.str().find("Siste nytt\" switch"), std::string::npos) << "no guess";
    ASSERT_EQ(run("tab Push-notifications; dump"), 0) << errors.str();
    EXPECT_TRUE(shows(GetParam().atTheNextLaunch)) << output.str();
}

INSTANTIATE_TEST_SUITE_P(Faults, LostAnswerJourneyTest,
                         ::testing::Values(
                             // The service acted before the answer broke off.
                             LostAnswer{"push.vela.test/*=cut-off:after:3", "row \"Siste nytt\" switch:on\n"},
                             // It refused.
                             LostAnswer{"push.vela.test/*=500:after:2", "row \"Siste nytt\" switch:off\n"}));

// The device token arrives while the push screen is loaded: the first
// registration switches on every running product's notifications, and the
// screen shows them.
TEST_F(FrameJourneyTest, ThePushScreenFollowsTheDeviceTokenAndTheFirstRegistration) {
    ASSERT_EQ(run("tab Push-notifications; token <a1b2c3d4 e5f60718>; wait 2; tab News; tab Push-notifications; dump"), 0)
        << errors.str();
    std::string shown = output.str();
    EXPECT_EQ(shown.find("switch:off"), std::string::npos) << shown;
    std::size_t on = 0;
    for (std::size_t at = shown.find("switch:on"); at != std::string::npos; at = shown.find("switch:on", at + 1)) {
        ++on;
    }
    EXPECT_EQ(on, 8u) << shown;
    EXPECT_EQ(shown.find("Sommer-OL 2024"), std::string::npos) << "it ended on 2024-08-11";
}

// A product's expiry with a fraction of a second some hundred digits long.
TEST_F(FrameJourneyTest, AnUnreadableExpiryIsNoExpiry) {
    ASSERT_EQ(run("tab News"), 0) << errors.str();
    {
        newsroom::PushSubscriptionStore store(home.path() + "/newsroom/push-subscriptions.sqlite");
        ASSERT_TRUE(store.isOpen());
        store.addProduct(newsroom::PushSubscriptionStore::velaApplicationId,
                         {6, "Langtidsvarsel", "2013-05-01T12:00:00.00" + std::string(200, '2') + "0+0200",
                          {{601, "Hvert sekund"}}});
    }
    ASSERT_EQ(run("tab Push-notifications; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("section \"Langtidsvarsel\"\n    row \"Hvert sekund\" switch:off\n")) << output.str();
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

TEST_F(FrameJourneyTest, TheAboutTabShowsTheAboutPageAndTheMoreListIsStyled) {
    ASSERT_EQ(run("tab About; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("Om Vela Morvik")) << output.str();
    ASSERT_EQ(run("tab More; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("    row \"Blog\" >\n")) << output.str();
}

}  // namespace
