#include "app/browser/SimulatorActions.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/src/JourneyInterpreter.h"

namespace {

using Status = SimulatorActions::Outcome::Status;

struct BadRequest {
    const char* body;
    const char* reason;
};

class SimulatorActionsTest : public ::testing::Test {
protected:
    std::ostringstream output;
    JourneyInterpreter interpreter{output};
    std::vector<bool> switched;
    SimulatorActions actions{interpreter, [this](bool reachable) {
                                 switched.push_back(reachable);
                                 return true;
                             }};
};

}  // namespace

TEST_F(SimulatorActionsTest, BadRequestsAreRefusedWithTheirReasonBeforeAnythingIsDone) {
    const BadRequest cases[] = {
        {"", "no JSON object"},
        {"{tap", "no JSON object"},
        {"[1, 2]", "no JSON object"},
        {"{}", "names no \"action\""},
        {R"({"action": 3})", "names no \"action\""},
        {R"({"action": "fly"})", "unknown action \"fly\""},
        {R"({"action": "tap", "x": 10})", "\"x\" and \"y\""},
        {R"({"action": "tap", "x": "10", "y": 10})", "\"x\" and \"y\""},
        {R"({"action": "tap", "x": -1, "y": 10})", "outside the screen"},
        {R"({"action": "tap", "x": 10, "y": 100000})", "outside the screen"},
        {R"({"action": "tap", "x": 400, "y": 10})", "outside the screen"},
        {R"({"action": "drag", "x": 10, "y": 480, "dx": 0, "dy": 5})", "outside the screen"},
        {R"({"action": "drag", "x": 10, "y": 10, "dy": 5})", "\"dx\" and \"dy\""},
        {R"({"action": "type", "text": ""})", "type needs"},
        {R"({"action": "push", "json": "{\"d\": "})", "no valid JSON"},
        {R"({"action": "push"})", "\"json\" string"},
        {R"({"action": "wait", "seconds": -5})", "not below 0"},
        {R"({"action": "location", "lat": 91, "lon": 0})", "\"lat\" (-90 to 90)"},
        {R"({"action": "location", "lat": 60})", "\"lat\" (-90 to 90)"},
        {R"({"action": "network"})", "\"on\": true or false"},
        {R"({"action": "model", "height": 500})", "480 or 568"},
        {R"({"action": "move-tab", "title": "Blog", "position": 1.5})", "whole \"position\""},
        {R"({"action": "delete-row", "section": 0})", "whole \"section\" and \"row\""},
        {R"({"action": "delete-row", "section": 0, "row": -1})", "whole \"section\" and \"row\""},
        {R"({"action": "delete-row", "section": "0", "row": 2.5})", "whole \"section\" and \"row\""},
        {R"({"action": "command", "text": "quit"})", "not quit"},
        {R"({"action": "command", "text": "  "})", "not quit"},
    };
    for (const auto& request : cases) {
        SimulatorActions::Outcome outcome = actions.perform(request.body);
        EXPECT_EQ(outcome.status, Status::BadRequest) << request.body;
        EXPECT_NE(outcome.message.find(request.reason), std::string::npos)
            << request.body << " → " << outcome.message;
    }
    EXPECT_TRUE(switched.empty());
    EXPECT_EQ(output.str(), "");
}

TEST_F(SimulatorActionsTest, TheNetworkSwitchIsThrownAndRemembered) {
    EXPECT_TRUE(actions.isNetworkOn());
    EXPECT_EQ(actions.perform(R"({"action": "network", "on": false})").status, Status::Done);
    EXPECT_FALSE(actions.isNetworkOn());
    EXPECT_EQ(actions.perform(R"({"action": "network", "on": true})").status, Status::Done);
    EXPECT_TRUE(actions.isNetworkOn());
    EXPECT_EQ(switched, (std::vector<bool>{false, true}));
}

TEST(SimulatorActionsWithoutNewsroomTest, TheNetworkCannotBeSwitchedForARunningNewsroomOutside) {
    std::ostringstream output;
    JourneyInterpreter interpreter(output);
    SimulatorActions actions(interpreter, [](bool) { return false; });
    auto outcome = actions.perform(R"({"action": "network", "on": false})");
    EXPECT_EQ(outcome.status, Status::BadRequest);
    EXPECT_TRUE(actions.isNetworkOn()) << "a switch that did not happen is not reported as done";
}
