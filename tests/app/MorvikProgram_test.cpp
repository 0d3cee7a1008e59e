/*
 * Runs MorvikProgram end to end with settings and three streams. A journey can be given as an
 * expression or a script file, typed at the terminal through input, replaced by a dump at launch,
 * or run against a newsroom the test starts. Each run builds a fresh program over the same
 * temporary home, so stored settings carry from one run to the next. The tests compare exact
 * screen dumps, exit codes and the messages on errors.
 */
#include "app/src/MorvikProgram.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "newsroom/src/AnalyticsCollector.h"
#include "newsroom/src/PushSubscriptionService.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "tracker/GANTracker.h"

using namespace platform;

namespace {

const std::string liveStream = "http://stream.vela.test/live/vela-nyheter.m3u8";

// Builds depth objects, each holding the next under "d", so depth 2 gives {"d": {"d": "v"}}.
std::string nestedPayload(int depth) {
    std::string text;
    for (int level = 0; level < depth; ++level) {
        text += "{\"d\": ";
    }
    return text + "\"v\"" + std::string(depth, '}');
}

// One home and one set of streams serve every run in a test, so output and errors grow unless a
// test clears them.
class MorvikProgramTest : public ::testing::Test {
protected:
    TemporaryHome home;
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;

    void SetUp() override { Localization::setLanguage("en"); }
    void TearDown() override { GANTracker::sharedTracker()->stopTracker(); }

    // The whole journey goes in as one expression, with its commands split at semicolons.
    ProgramSettings settingsWithJourney(const std::string& journey) {
        ProgramSettings settings;
        settings.home = home.path();
        settings.expressions = {journey};
        return settings;
    }
    int run(const ProgramSettings& settings) { return MorvikProgram(settings, input, output, errors).run(); }
};

}  // namespace

TEST_F(MorvikProgramTest, AJourneyIsFollowedAgainstItsOwnNewsroom) {
    EXPECT_EQ(run(settingsWithJourney("tab Blog; dump")), 0) << errors.str();
    // The only output is the one dump after Blog opens from More: its navigation bar, the table
    // with search field and sections, then the tab bar with More selected.
    EXPECT_EQ(output.str(),
              "navigation bar \"Blog\"\n"
              "  back \"More\"\n"
              "  right \"Refresh\"\n"
              "table plain\n"
              "  text field placeholder \"Search\"\n"
              "  section \"Siste fra bloggen\"\n"
              "    row \"Budsjettet for Grønnes er vedtatt\" \"Politikk, 4. September\"\n"
              "    row \"Bygdemuseet på Kvalsund fyller 70 år\" \"4. September\"\n"
              "    row \"Grønnes IF rykket opp\" \"4. September\"\n"
              "  section \"Categories\"\n"
              "    row \"Politikk\" >\n"
              "    row \"Kultur\" >\n"
              "tab bar: News | Video | Programs | Live | [More]\n");
    EXPECT_EQ(errors.str(), "");
}

TEST_F(MorvikProgramTest, SearchUsesTheSearchFieldOnScreenEvenWhenScrolledAway) {
    // After the first search and back, the second search still finds the Blog list's field, and
    // the title shows what was searched last.
    EXPECT_EQ(run(settingsWithJourney("tab Blog; search grønnes if; back; search Sørbø; dump")), 0) << errors.str();
    std::string shown = output.str();
    EXPECT_EQ(shown.substr(0, shown.find('\n')), "navigation bar \"Search: Sørbø\"");
    EXPECT_NE(shown.find("row \"Ny roman om livet på Sørbø\""), std::string::npos) << shown;

    output.str("");
    errors.str("");
    // The About page has no search field, so the journey is refused with exit code 1.
    EXPECT_EQ(run(settingsWithJourney("tab About; search x")), 1);
    EXPECT_EQ(errors.str(), "vela-morvik: search x: there is no search field on screen\n");
}

TEST_F(MorvikProgramTest, ACommandThatCannotBeDoneStopsTheJourneyWithAReason) {
    // Section and row must be two counting numbers, and 0 7 is well formed but past the seven
    // rows, 0 to 6, of the More list. Times over 31622400 seconds are refused and echoed in the
    // form 1e+12. Payloads nested 65 or 200000 deep get the same message.
    struct Case {
        std::string journey;
        std::string message;
    } cases[] = {
        {"tab Nowhere; dump",
         "vela-morvik: tab Nowhere: no tab \"Nowhere\" (the tabs are News, Video, Programs, Live, "
         "Blog, Tip us, Weather, More Apps, Feedback, Push-notifications, About)\n"},
        {"tap Nothing here",
         "vela-morvik: tap Nothing here: nothing on the screen that can be tapped shows \"Nothing here\"\n"},
        {"row 0 3", "vela-morvik: row 0 3: there is no list on screen\n"},
        {"tab More; row 0 x", "vela-morvik: row 0 x: give a section and a row, counting from 0 (row 0 2)\n"},
        {"tab More; row 0 1 2", "vela-morvik: row 0 1 2: give a section and a row, counting from 0 (row 0 2)\n"},
        {"tab More; row -1 0", "vela-morvik: row -1 0: give a section and a row, counting from 0 (row 0 2)\n"},
        {"tab More; row 0 7", "vela-morvik: row 0 7: the list on screen has no row 7 in section 0\n"},
        {"back", "vela-morvik: back: there is no back button on screen\n"},
        {"alert OK", "vela-morvik: alert OK: there is no alert on screen with the button \"OK\"\n"},
        {"rotate sideways", "vela-morvik: rotate sideways: rotate landscape or rotate portrait, not \"sideways\"\n"},
        {"wait soon", "vela-morvik: wait soon: wait how many seconds? (wait 10)\n"},
        {"background -5", "vela-morvik: background -5: how many seconds away? (background 1800)\n"},
        {"push [1]", "vela-morvik: push [1]: a payload is a JSON object ({\"d\": \"v\", ...}), not [1]\n"},
        {"push {d:", "vela-morvik: push {d:: not JSON: {d:\n"},
        {"token abc", "vela-morvik: token abc: a device token is whole bytes of hexadecimal digits, like a1b2c3d4\n"},
        {"type hello", "vela-morvik: type hello: there is no text field on screen to type into\n"},
        {"fly", "vela-morvik: fly: unknown command \"fly\" (help lists the commands)\n"},
        {"wait 1e12",
         "vela-morvik: wait 1e12: 1e+12 seconds is more than the 31622400 (a year) that can pass at once\n"},
        {"background 31622401",
         "vela-morvik: background 31622401: 31622401 seconds is more than the 31622400 (a year) that can pass at once\n"},
        {"tab Blog; pull 1e12",
         "vela-morvik: pull 1e12: a drag of 1e+12 points is longer than the 10000 a finger can drag\n"},
        {"push " + nestedPayload(65),
         "vela-morvik: push " + nestedPayload(65) + ": the payload's arrays and objects nest deeper than 64 levels\n"},
        {"push " + nestedPayload(200000), "vela-morvik: push " + nestedPayload(200000) +
                                              ": the payload's arrays and objects nest deeper than 64 levels\n"},
    };
    // Each case runs on its own, and both shared streams are cleared first.
    for (const auto& c : cases) {
        output.str("");
        errors.str("");
        EXPECT_EQ(run(settingsWithJourney(c.journey)), 1) << c.journey;
        // Failure notes cut the journey to 80 characters, since some payloads run to hundreds of
        // thousands.
        EXPECT_EQ(errors.str(), c.message) << c.journey.substr(0, 80);
        // For journeys such as "tab Nowhere; dump", no tab bar in the output shows that the dump
        // after the refused command never ran.
        EXPECT_EQ(output.str().find("tab bar"), std::string::npos)
            << "nothing after the failure runs: " << c.journey.substr(0, 80);
    }
}

TEST_F(MorvikProgramTest, AYearPassesAtOnceAndANotificationAsDeepAsAllowedOpens) {
    // Exactly 31622400 seconds passes for both wait and background, and a payload 63 objects deep
    // is opened. The dump after them shows the journey got through.
    ASSERT_EQ(run(settingsWithJourney("wait 31622400; background 31622400; push " + nestedPayload(63) + "; dump")), 0)
        << errors.str();
    EXPECT_NE(output.str().find("tab bar"), std::string::npos) << output.str();
}

TEST_F(MorvikProgramTest, ARowOfTheListOnScreenIsTappedBySectionAndRow) {
    // The More list's rows count from 0: Blog, Tip us, Weather, More Apps, Feedback,
    // Push-notifications, About, so row 6 opens About.
    EXPECT_EQ(run(settingsWithJourney("tab More; row 0 6; dump")), 0) << errors.str();
    EXPECT_EQ(output.str().rfind("navigation bar \"About\"\n  back \"More\"\n", 0), 0u) << output.str();
}

TEST_F(MorvikProgramTest, QuitEndsTheJourneyAndTheActiveTabIsRemembered) {
    // quit ends the journey before "tab Nowhere", which is refused elsewhere, so the exit code is
    // 0.
    EXPECT_EQ(run(settingsWithJourney("tab Video; quit; tab Nowhere")), 0) << errors.str();
    home.restart();
    // After the restart the stored activeTab is 1, Video's place in the tab bar counting from 0.
    EXPECT_EQ(UserDefaults::standardUserDefaults()->objectForKey("activeTab"), Value(1));
}

TEST_F(MorvikProgramTest, AScriptHoldsOneCommandALineWithComments) {
    std::string path = home.path() + "/journey.txt";
    // A comment line, a blank line and one line holding two commands split at the semicolon.
    std::ofstream(path) << "# to the weather and back\n"
                           "tab Weather\n"
                           "\n"
                           "back; dump\n";
    ProgramSettings settings;
    settings.home = home.path();
    settings.scriptPath = path;
    EXPECT_EQ(run(settings), 0) << errors.str();
    // Back from Weather lands on the More list, printed once by the single dump.
    EXPECT_EQ(output.str(),
              "navigation bar \"More\"\n"
              "  left image:velamorvik_navlogo.png\n"
              "  right \"Edit\"\n"
              "table plain\n"
              "  section\n"
              "    row \"Blog\" >\n"
              "    row \"Tip us\" >\n"
              "    row \"Weather\" >\n"
              "    row \"More Apps\" >\n"
              "    row \"Feedback\" >\n"
              "    row \"Push-notifications\" >\n"
              "    row \"About\" >\n"
              "tab bar: News | Video | Programs | Live | [More]\n");

    settings.scriptPath = home.path() + "/missing.txt";
    errors.str("");
    // A script that cannot be read gives exit code 2, not the 1 of a refused command.
    EXPECT_EQ(run(settings), 2);
    EXPECT_EQ(errors.str(), "vela-morvik: cannot read the journey \"" + settings.scriptPath + "\"\n");
}

TEST_F(MorvikProgramTest, DumpPrintsTheScreenOnceLaunchHasSettled) {
    ProgramSettings settings;
    settings.home = home.path();
    // With dump set and no journey, the program prints the launch screen and ends with 0.
    settings.dump = true;
    EXPECT_EQ(run(settings), 0);
    EXPECT_EQ(output.str(),
              "navigation bar \"News\"\n"
              "  left image:velamorvik_navlogo.png\n"
              "  title view label\n"
              "  right \"weather 10°C (weather3.png)\"\n"
              "button \"Headlines\"\n"
              "button \"Innenriks\"\n"
              "button \"Utenriks\"\n"
              "button \"Sport\"\n"
              "web view \"Vela Nyheter\" http://m.vela.test/nyheter?wf=iphoneApp\n"
              "  text \"Siste nytt\"\n"
              "  text \"Flere tar bussen til Morvik\"\n"
              "  text \"Ferja til Kvalsund innstilt i sterk vind\"\n"
              "tab bar: [News] | Video | Programs | Live | More\n");
}

TEST_F(MorvikProgramTest, AReaderAtTheTerminalTypesCommandsUntilTheInputEnds) {
    ProgramSettings settings;
    settings.home = home.path();
    // Input holds a tab command, an empty line, a back that is refused and help, then ends.
    input.str("tab Video\n\nback\nhelp\n");
    EXPECT_EQ(run(settings), 0);
    std::string text = output.str();
    EXPECT_EQ(text.rfind("navigation bar \"News\"\n", 0), 0u) << text;
    // After the launch dump the reader is pointed at help.
    EXPECT_NE(text.find("tab bar: [News] | Video | Programs | Live | More\n(help lists the commands)\n"),
              std::string::npos)
        << text;
    // Each prompt "vela-morvik> " is followed on the same line by what its command printed.
    EXPECT_NE(
        text.find("vela-morvik> navigation bar \"Video\"\n  left image:velamorvik_navlogo.png\n  right \"Refresh\"\n"
                  "table plain\n  section \"Siste klipp\"\n"),
        std::string::npos)
        << text;
    // At the terminal a refused command is reported on output after the prompt, and reading goes
    // on.
    EXPECT_NE(text.find("vela-morvik> back: there is no back button on screen\n"), std::string::npos)
        << "the reader is told, and carries on";
    EXPECT_NE(text.find("  quit                      leave\n"), std::string::npos) << "help lists the commands";
    // The last 14 characters are the prompt shown when input ended, "vela-morvik> " and a newline.
    EXPECT_EQ(text.substr(text.size() - 14), "vela-morvik> \n") << "end of input leaves";
}

TEST_F(MorvikProgramTest, AGivenNewsroomReceivesTheSplashPageTheLiveChannelAndTheDeviceToken) {
    NewsroomFixture server;
    // The token is written with angle brackets and a space, yet the device is found as a1b2c3d4.
    ProgramSettings settings = settingsWithJourney("tab Live; dump; token <a1b2 c3d4>; wait 10");
    // The program is sent to the test's own newsroom on the local address and its port.
    settings.newsroomURL = "http://127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(run(settings), 0) << errors.str();

    // The only output is the Live tab's dump, a movie player on the live stream.
    EXPECT_EQ(output.str(), "movie player " + liveStream + " (playing)\n") << "the Live tab plays the channel";
    auto paths = server.services().analytics->pageviewPaths();
    const std::string front = "/webview/m.vela.test/nyheter?wf=iphoneApp";  // the News tab, loaded once at launch
    // The newsroom saw the splash page, the News page and the Live channel's splash, in that
    // order.
    EXPECT_EQ(paths, (std::vector<std::string>{"/splash", front, "/splash/Livora"}));
    EXPECT_FALSE(server.services().push->store().deviceProducts("test.vela.morvik", "a1b2c3d4").empty())
        << "the first registration subscribed the device";
}
