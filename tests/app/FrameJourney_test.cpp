// The application's frame as a reader goes through it in `vela-morvik`,
// against the program's own newsroom: the push switches kept between two
// launches, a refused change, the other applications, the About page and the
// statistics tab's way back to the More list.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <set>
#include <string>
#include <vector>

#include "ProgramJourneyTest.h"
#include "newsroom/src/PushSubscriptionStore.h"
#include "platform/foundation/SharedInstances.h"

namespace {

class FrameJourneyTest : public ProgramJourneyTest {};

// The device token arrives at every launch.
const std::string token = "token <a1b2c3d4 e5f60718>; ";

TEST_F(FrameJourneyTest, ASwitchTurnedOnIsStillOnAtTheNextLaunch) {
    ASSERT_EQ(run(token + "tab Push-notifications; switch 1 0; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("  section \"Sport\"\n    row \"Fotball\" switch:off\n")) << output.str();
    ASSERT_EQ(run(token + "tab Push-notifications; switch 1 0; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("row \"Fotball\" switch:on\n")) << output.str();
    ASSERT_EQ(run(token + "tab Push-notifications; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("row \"Fotball\" switch:on\n")) << "the service kept it: " << output.str();
    EXPECT_TRUE(shows("row \"Vintersport\" switch:on\n"));
}

// A choice made before the token arrived is this device's: the first
// registration does not undo it, and it is kept under the token's id.
TEST_F(FrameJourneyTest, AChoiceMadeBeforeTheTokenIsKeptUnderItsId) {
    platform::SharedInstances::resetAll();  // a new process: no token from an earlier launch
    ASSERT_EQ(run("tab Push-notifications; dump; switch 1 0; " + token + "wait 2; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("Your choices are kept and saved when they are.")) << output.str();
    EXPECT_TRUE(shows("    row \"Fotball\" switch:off\n    row \"Vintersport\" switch:on\n")) << output.str();
    ASSERT_EQ(run(token + "tab Push-notifications; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("    row \"Fotball\" switch:off\n    row \"Vintersport\" switch:on\n")) << output.str();
    newsroom::PushSubscriptionStore store(home.path() + "/newsroom/push-subscriptions.sqlite");
    EXPECT_EQ(store.switchedOnNotifications("a1b2c3d4e5f60718").count({2, 201}), 0u);
    EXPECT_TRUE(store.switchedOnNotifications("4048734877DCEBDC4245821212BAABBA").empty())
        << "nothing under the id every device shares";
}

// The switch's answer, and every answer after it, is lost: whether the
// service acted or not, the screen cannot know, and says so.
struct LostAnswer {
    const char* fault;
    const char* atTheNextLaunch;
};

class LostAnswerJourneyTest : public ProgramJourneyTest, public ::testing::WithParamInterface<LostAnswer> {};

TEST_P(LostAnswerJourneyTest, TheChoiceIsShownAsUnknownUntilTheServiceTells) {
    ASSERT_EQ(run(token), 0) << "the device registers: " << errors.str();
    ASSERT_EQ(run(token + "tab Push-notifications; switch 0 0; dump; alert OK", {GetParam().fault}), 0) << errors.str();
    EXPECT_TRUE(shows("row \"Siste nytt\"\n")) << "neither a switch nor a spinner: " << output.str();
    EXPECT_TRUE(
        shows("alert \"Push-notifications\": \"Your choice may not have been saved, and your notifications "
              "could not be checked. Please try again later.\" [OK]"));
    EXPECT_EQ(output.str().find("Siste nytt\" switch"), std::string::npos) << "no guess";
    ASSERT_EQ(run(token + "tab Push-notifications; dump"), 0) << errors.str();
    EXPECT_TRUE(shows(GetParam().atTheNextLaunch)) << output.str();
}

INSTANTIATE_TEST_SUITE_P(Faults, LostAnswerJourneyTest,
                         ::testing::Values(
                             // Switched off: the service acted before the answer broke off.
                             LostAnswer{"push.vela.test/*=cut-off:after:2", "row \"Siste nytt\" switch:off\n"},
                             // It refused.
                             LostAnswer{"push.vela.test/*=500:after:2", "row \"Siste nytt\" switch:on\n"}));

// The device token arrives while the push screen is loaded: the first
// registration switches on every running product's notifications, and the
// screen shows them.
TEST_F(FrameJourneyTest, ThePushScreenFollowsTheDeviceTokenAndTheFirstRegistration) {
    ASSERT_EQ(run("tab Push-notifications; token <a1b2c3d4 e5f60718>; wait 2; tab News; tab Push-notifications; dump"),
              0)
        << errors.str();
    EXPECT_TRUE(shows("    row \"Siste nytt\" switch:on\n    row \"Store hendelser\" switch:on\n")) << output.str();
    EXPECT_TRUE(shows("    row \"Fotball\" switch:on\n    row \"Vintersport\" switch:on\n"));
    EXPECT_EQ(output.str().find("switch:off"), std::string::npos);

    newsroom::PushSubscriptionStore store(home.path() + "/newsroom/push-subscriptions.sqlite");
    auto on = store.switchedOnNotifications("a1b2c3d4e5f60718");
    EXPECT_EQ(on.size(), 8u);
    EXPECT_EQ(on.count({5, 501}), 0u) << "Sommer-OL 2024 ended on 2024-08-11";
    EXPECT_EQ(store.subscribedProducts("a1b2c3d4e5f60718"), (std::set<std::uint32_t>{1, 2, 3, 4}));
}

// A product's expiry with a fraction of a second some hundred digits long,
// as the service's records may come to hold.
TEST_F(FrameJourneyTest, AnUnreadableExpiryIsNoExpiry) {
    ASSERT_EQ(run("tab News"), 0) << errors.str();
    sqlite3* records = nullptr;
    ASSERT_EQ(sqlite3_open((home.path() + "/newsroom/push-subscriptions.sqlite").c_str(), &records), SQLITE_OK);
    std::string update = "UPDATE product SET expires='2013-05-01T12:00:00.00" + std::string(200, '2') +
                         "0+0200' WHERE product_id=1";
    EXPECT_EQ(sqlite3_exec(records, update.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_changes(records), 1);
    sqlite3_close(records);

    ASSERT_EQ(run("tab Push-notifications; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("section \"Nyheter\"\n    row \"Siste nytt\" switch:off\n")) << output.str();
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
