/*
 * Tests the controls the simulator's panel uses on a running program: setting and clearing
 * newsroom faults, listing the routes faults can target, and relaunching on a fresh home. Each
 * test runs the program with a front-end callable that receives the program's context. The
 * callable drives the journey interpreter and the fault controls through that context and returns
 * 0. Settings point the program at a temporary home and may list faults to start with. Errors
 * written by the program are printed when a run fails.
 */
#include "app/src/MorvikProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/src/JourneyInterpreter.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/HostMap.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/ScreenText.h"
#include "support/TemporaryHome.h"
#include "tracker/GANTracker.h"

namespace {

// The program run with a front end that uses what the simulator's panel
// uses: the newsroom's faults and the relaunch.
class SimulatorProgramControlsTest : public ::testing::Test {
protected:
    // Directory used as the program's home, handed to the settings in SetUp.
    TemporaryHome home;
    std::istringstream input;
    std::ostringstream output;
    // Collects what the program reports as errors, printed with each failed run assertion.
    std::ostringstream errors;
    ProgramSettings settings;

    void SetUp() override {
        platform::Localization::setLanguage("en");
        settings.home = home.path();
    }
    // The tracker is a shared instance that outlives each program, so it is stopped after every
    // test.
    void TearDown() override { GANTracker::sharedTracker()->stopTracker(); }

    int runWith(MorvikProgram::FrontEnd frontEnd) {
        MorvikProgram program(settings, input, output, errors);
        program.setFrontEnd(std::move(frontEnd));
        return program.run();
    }
};

// The status a GET there is answered with; 0 when none came.
int statusOfNewsroom(const std::string& url) {
    auto result = platform::URLConnection::sendSynchronousRequest(platform::URLRequest(url, 30));
    return result.response ? result.response->statusCode() : 0;
}

// A route and fault the program must refuse, with a piece of text that its refusal message must
// contain.
struct RefusedFault {
    std::string route;
    std::string fault;
    std::string reason;
};

}  // namespace

TEST_F(SimulatorProgramControlsTest, FaultsAreRefusedWithTheirReasonOrAddedToThoseTheProgramStartedWith) {
    // A fault given at start, which the later listing and clearing must include.
    settings.faults = {"tips.vela.test/*=down"};
    // The refusals cover an empty route, a route with a space, a route over 300 characters, an
    // unknown fault name and a slow fault without its number.
    const RefusedFault refused[] = {
        {"", "500", "a fault's route is"},
        {"blogg.vela.test/ space", "500", "no spaces"},
        {std::string(301, 'a'), "500", "at most 300 characters"},
        {"blogg.vela.test/*", "bogus", "\"bogus\" is no fault"},
        {"blogg.vela.test/*", "slow:", "is no fault"},
    };
    ASSERT_EQ(runWith([&](MorvikProgram::FrontEndContext& context) {
                  for (const auto& fault : refused) {
                      // setFault returns nullopt on success and a message on refusal. value_or
                      // prints "accepted" in the trace when a fault was taken.
                      auto refusal = context.setFault(fault.route, fault.fault);
                      EXPECT_TRUE(refusal && refusal->find(fault.reason) != std::string::npos)
                          << fault.route << "=" << fault.fault << ": " << refusal.value_or("accepted");
                  }
                  EXPECT_EQ(context.setFault("blogg.vela.test/*", "500"), std::nullopt);
                  // Faults are listed as route=fault: those the program started with come first,
                  // then added ones in order.
                  EXPECT_EQ(context.faults(),
                            (std::vector<std::string>{"tips.vela.test/*=down", "blogg.vela.test/*=500"}));
                  // Switching the network off and on again keeps them.
                  EXPECT_TRUE(context.setNetworkReachable(false));
                  EXPECT_TRUE(context.setNetworkReachable(true));
                  EXPECT_EQ(context.faults().size(), 2u);
                  EXPECT_TRUE(context.clearFaults());
                  EXPECT_EQ(context.faults(), std::vector<std::string>{}) << "those it started with go too";
                  // With every fault cleared, the tips route answers 404 instead of being down, so
                  // the clear reached the newsroom itself and not just the list.
                  EXPECT_EQ(statusOfNewsroom("http://tips.vela.test/tips/upload"), 404) << "tips are up again";
                  // The list is empty after the clear, so these 100 faults fill it exactly and the
                  // 101st is refused with the limit in its message.
                  for (int count = 0; count < 100; ++count) {
                      EXPECT_EQ(context.setFault("m.vela.test/" + std::to_string(count), "500"), std::nullopt);
                  }
                  auto refusal = context.setFault("m.vela.test/one-too-many", "500");
                  EXPECT_TRUE(refusal && refusal->find("at most 100") != std::string::npos);
                  return 0;
              }),
              0)
        << errors.str();
}

// The panel lists what the newsroom does, also a fault set at its own
// control address rather than through the program.
TEST_F(SimulatorProgramControlsTest, ThePanelListsEveryFaultTheNewsroomHolds) {
    settings.faults = {"tips.vela.test/*=down"};
    ASSERT_EQ(
        runWith([&](MorvikProgram::FrontEndContext& context) {
            // The fault is posted directly to the newsroom's control path on the local port the
            // host map forwards to, without going through the program's setFault.
            std::string control = "http://127.0.0.1:" + std::to_string(platform::HostMap::current().targetPort()) +
                                  "/_newsroom/fault?route=m.vela.test/rss/news.xml&fault=slow:100";
            platform::URLRequest request(control, 30);
            request.setHTTPMethod("POST");
            auto set = platform::URLConnection::sendSynchronousRequest(request);
            EXPECT_TRUE(set.succeeded());
            // The listing comes from the newsroom, so it shows the fault set outside the program,
            // after the starting one.
            EXPECT_EQ(context.faults(),
                      (std::vector<std::string>{"tips.vela.test/*=down", "m.vela.test/rss/news.xml=slow:100"}));
            EXPECT_TRUE(context.clearFaults());
            EXPECT_TRUE(context.faults().empty());
            return 0;
        }),
        0)
        << errors.str();
}

TEST_F(SimulatorProgramControlsTest, AFaultSetWhileRunningIsWhatTheApplicationMeets) {
    ASSERT_EQ(runWith([&](MorvikProgram::FrontEndContext& context) {
                  auto routes = context.faultRoutes();
                  // The route list starts with the wildcard for every address, followed by known
                  // wildcards such as the blog's.
                  EXPECT_EQ(routes.front(), "*");
                  EXPECT_NE(std::find(routes.begin(), routes.end(), "blogg.vela.test/*"), routes.end());
                  EXPECT_EQ(context.setFault("blogg.vela.test/*", "500"), std::nullopt);
                  // An empty message means the command ran. With the blog failing with 500, the
                  // tab shows an alert, which is then dismissed with OK.
                  EXPECT_EQ(context.interpreter.perform(JourneyCommand{"tab", "Blog"}).message, "");
                  std::string screen = platform::ScreenText::describe();
                  EXPECT_NE(screen.find("alert"), std::string::npos) << screen;
                  EXPECT_EQ(context.interpreter.perform(JourneyCommand{"alert", "OK"}).message, "");
                  // Asked for, the blog's addresses are offered as routes of their own.
                  routes = context.faultRoutes();
                  EXPECT_TRUE(std::any_of(routes.begin(), routes.end(), [](const std::string& route) {
                      return route.rfind("blogg.vela.test/", 0) == 0 && route != "blogg.vela.test/*";
                  }));
                  return 0;
              }),
              0)
        << errors.str();
}

TEST_F(SimulatorProgramControlsTest, ARelaunchStartsTheApplicationAgainOnAFreshHomeRemovedAtTheEnd) {
    std::string freshHome;
    ASSERT_EQ(runWith([&](MorvikProgram::FrontEndContext& context) {
                  EXPECT_EQ(context.interpreter.perform(JourneyCommand{"tab", "Blog"}).message, "");
                  context.setFault("blogg.vela.test/*", "500");
                  EXPECT_EQ(context.interpreter.perform(JourneyCommand{"row", "1 0"}).message, "");
                  // relaunch returns nullopt on success and switches the global home path to a new
                  // directory with no newsroom data in it.
                  EXPECT_EQ(context.relaunch(), std::nullopt);
                  freshHome = platform::Home::path();
                  EXPECT_NE(freshHome, home.path());
                  EXPECT_TRUE(std::filesystem::is_directory(freshHome));
                  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(freshHome) / "newsroom"));
                  // The first tab again, as at every launch.
                  std::string screen = platform::ScreenText::describe();
                  // The relaunched application starts on its first tab with no alert left, and the
                  // blog tab can still be opened.
                  EXPECT_EQ(screen.find("navigation bar \"Blog\""), std::string::npos) << screen;
                  EXPECT_EQ(screen.find("alert"), std::string::npos) << screen;
                  EXPECT_EQ(context.interpreter.perform(JourneyCommand{"tab", "Blog"}).message, "");
                  return 0;
              }),
              0)
        << errors.str();
    // freshHome is checked to be non-empty first, so the next check that it no longer exists
    // cannot pass merely because it was never set.
    EXPECT_FALSE(freshHome.empty());
    EXPECT_FALSE(std::filesystem::exists(freshHome));
}
