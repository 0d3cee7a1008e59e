/*
 * Checks that SimulatorActions turns JSON request bodies into simulator actions. Each malformed or
 * out-of-range request comes back as BadRequest with a readable reason and has no effect. The
 * network switch counts as done only when the switch callback returns true. Accepted actions are
 * kept as a journey that a reset empties. The fixture wires the actions to a JourneyInterpreter
 * writing into a string stream and to a network callback that records each state it is asked for,
 * so tests can watch both of these outputs.
 */
#include "app/browser/SimulatorActions.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/src/JourneyInterpreter.h"

namespace {

using Status = SimulatorActions::Outcome::Status;

// One refused request: the raw body given to perform, and a fragment that the refusal message must
// contain somewhere, matched as a substring rather than the whole message.
struct BadRequest {
    std::string body;
    std::string reason;
};

// Gives depth opening brackets followed by as many closing ones, e.g. depth 3 gives "[[[]]]", so
// deep nesting can be produced without writing it out.
std::string nestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Members are built in declaration order, so output must come before the interpreter that writes
// to it, and switched before the callback that fills it.
class SimulatorActionsTest : public ::testing::Test {
protected:
    std::ostringstream output;
    JourneyInterpreter interpreter{output};
    // Each reachability the network callback was asked to set, in order; staying empty proves no
    // request reached the switch.
    std::vector<bool> switched;
    // The callback always reports success, so in this fixture every accepted network action counts
    // as carried out.
    SimulatorActions actions{interpreter, [this](bool reachable) {
                                 switched.push_back(reachable);
                                 return true;
                             }};
};

}  // namespace

// All cases share one fixture, so a single request that slipped through would leave output or a
// switch behind and fail the checks after the loop.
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
        {R"({"action": "drag-begin", "y": 10})", "\"x\" and \"y\""},
        {R"({"action": "drag-move", "dx": 0})", "drag-move needs \"dx\" and \"dy\""},
        {R"({"action": "drag-end", "dx": 0, "dy": 1e9})", "longer than"},
        {R"({"action": "scroll", "x": 10, "y": 10, "dx": "0", "dy": 5})", "scroll needs \"dx\" and \"dy\""},
        {R"({"action": "scroll", "x": 10, "y": 10, "dx": 0, "dy": -1e7})", "longer than"},
        {R"({"action": "scroll", "x": 10, "y": 900, "dx": 0, "dy": 5})", "outside the screen"},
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
        {R"({"action": "fault", "route": "*"})", "\"route\" and the \"fault\""},
        {R"({"action": "fault", "route": 3, "fault": "500"})", "\"route\" and the \"fault\""},
        {R"({"action": "reset"})", "cannot be launched again here"},
        {R"({"action": "clear-faults"})", "newsroom inside the program"},
        // Malformed fields and empty boxes are refused with their reason, not taken as something.
        {R"({"action": "location", "denied": "yes"})", "\"denied\" is true or false"},
        {R"({"action": "location", "lat": null, "lon": 18.96})", "\"lat\" (-90 to 90)"},
        {R"({"action": "location", "lat": 69.65, "lon": null})", "\"lat\" (-90 to 90)"},
        {R"({"action": "wait", "seconds": null})", "not below 0"},
        {R"({"action": "background", "seconds": "60"})", "not below 0"},
        // Numbers beyond what a phone is asked for.
        {R"({"action": "wait", "seconds": 1e12})", "(a year)"},
        {R"({"action": "wait", "seconds": 1e10})", "(a year)"},
        {R"({"action": "background", "seconds": 31622401})", "(a year)"},
        {R"({"action": "drag", "x": 10, "y": 10, "dx": 0, "dy": 1e12})", "a finger can drag"},
        {R"({"action": "drag", "x": 10, "y": 10, "dx": -1e300, "dy": 0})", "a finger can drag"},
        // Nesting that would end the program on its stack.
        {R"({"action": "push", "json": ")" + nestedArrays(10000) + "\"}",
         "push notification's arrays and objects nest"},
        {R"({"action": "push", "json": "{\"d\": )" + nestedArrays(65) + "}\"}", "nest deeper than 64"},
        {R"({"action": "tap", "x": )" + nestedArrays(200000) + "}", "request's arrays and objects nest"},
    };
    for (const auto& request : cases) {
        SimulatorActions::Outcome outcome = actions.perform(request.body);
        // Only the first 80 characters are printed on failure, because the nesting cases are long:
        // nestedArrays(200000) alone is 400000 characters.
        EXPECT_EQ(outcome.status, Status::BadRequest) << request.body.substr(0, 80);
        EXPECT_NE(outcome.message.find(request.reason), std::string::npos)
            << request.body.substr(0, 80) << " → " << outcome.message;
    }
    // Checked once after every case has run: no refused request may reach the network callback or
    // write through the interpreter.
    EXPECT_TRUE(switched.empty());
    EXPECT_EQ(output.str(), "");
}

// The network starts on. Each accepted switch changes isNetworkOn and passes the new state to the
// callback, so off then on leaves {false, true}.
TEST_F(SimulatorActionsTest, TheNetworkSwitchIsThrownAndRemembered) {
    EXPECT_TRUE(actions.isNetworkOn());
    EXPECT_EQ(actions.perform(R"({"action": "network", "on": false})").status, Status::Done);
    EXPECT_FALSE(actions.isNetworkOn());
    EXPECT_EQ(actions.perform(R"({"action": "network", "on": true})").status, Status::Done);
    EXPECT_TRUE(actions.isNetworkOn());
    EXPECT_EQ(switched, (std::vector<bool>{false, true}));
}

// A callback that returns false means the switch could not be made, so perform refuses with
// BadRequest and isNetworkOn keeps its previous value.
TEST(SimulatorActionsWithoutNewsroomTest, TheNetworkCannotBeSwitchedForARunningNewsroomOutside) {
    std::ostringstream output;
    JourneyInterpreter interpreter(output);
    SimulatorActions actions(interpreter, [](bool) { return false; });
    auto outcome = actions.perform(R"({"action": "network", "on": false})");
    EXPECT_EQ(outcome.status, Status::BadRequest);
    EXPECT_TRUE(actions.isNetworkOn()) << "a switch that did not happen is not reported as done";
}

TEST_F(SimulatorActionsTest, WhatWasDoneIsKeptAsAJourneyAndARelaunchStartsItAfresh) {
    std::vector<std::string> faultsSet;
    int relaunches = 0;
    // The first control sets a fault and returns a message to refuse it, or nullopt to accept it;
    // the third relaunches and counts its calls.
    actions.setProgramControls({[&](const std::string& route, const std::string& fault) -> std::optional<std::string> {
                                    // A message from this callback becomes the refusal's whole
                                    // message, as the check on refused.message shows.
                                    if (fault == "bogus") {
                                        return "\"bogus\" is no fault";
                                    }
                                    faultsSet.push_back(route + "=" + fault);
                                    return std::nullopt;
                                },
                                [] { return true; },
                                [&]() -> std::optional<std::string> {
                                    ++relaunches;
                                    return std::nullopt;
                                }});
    EXPECT_EQ(actions.perform(R"({"action": "wait", "seconds": 60})").status, Status::Done);
    // The pushed JSON holds a newline. The journey writes it as a space so the push stays on one
    // line: "{\"d\":\n \"v\"}" is kept as "{\"d\":  \"v\"}".
    EXPECT_EQ(actions.perform(R"({"action": "push", "json": "{\"d\":\n \"v\"}"})").status, Status::Done);
    EXPECT_EQ(actions.perform(R"({"action": "network", "on": false})").status, Status::Done);
    // Refused actions leave nothing in the journey.
    EXPECT_EQ(actions.perform(R"({"action": "wait", "seconds": -1})").status, Status::BadRequest);
    auto refused = actions.perform(R"({"action": "fault", "route": "*", "fault": "bogus"})");
    EXPECT_EQ(refused.status, Status::BadRequest);
    EXPECT_EQ(refused.message, "\"bogus\" is no fault");
    EXPECT_EQ(actions.perform(R"({"action": "fault", "route": "blogg.vela.test/*", "fault": "500"})").status,
              Status::Done);
    EXPECT_EQ(faultsSet, std::vector<std::string>{"blogg.vela.test/*=500"});
    // Only accepted actions appear. Wait and push are written as replayable commands, while the
    // network switch and the fault are written as lines starting with "#", and the fault line also
    // gives the command-line option that would set it.
    EXPECT_EQ(actions.journey().text(),
              "wait 60\n"
              "push {\"d\":  \"v\"}\n"
              "# the network switched off\n"
              "# the newsroom's fault blogg.vela.test/*=500 (vela-morvik --fault 'blogg.vela.test/*=500')\n");
    // A reset calls the relaunch control exactly once and leaves an empty journey.
    EXPECT_EQ(actions.perform(R"({"action": "reset"})").status, Status::Done);
    EXPECT_EQ(relaunches, 1);
    EXPECT_EQ(actions.journey().text(), "");
}
