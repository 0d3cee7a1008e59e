#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/browser/JourneyRecord.h"

#include <nlohmann/json_fwd.hpp>

class JourneyInterpreter;
namespace platform {
class ScrollView;
}

// What the person at the simulator page does, as JSON objects with an
// "action" and its fields, done on the application from the main thread:
//
//   {"action": "tap", "x": 160, "y": 240}            a finger taps the point
//   {"action": "drag", "x": 160, "y": 200, "dx": 0, "dy": 90}   drags and lets go
//   {"action": "drag-begin", "x": 160, "y": 200}    a finger goes down on a scroll view and holds it,
//   {"action": "drag-move", "dx": 0, "dy": 40}      moves that far from where it went down (the
//   {"action": "drag-end", "dx": 0, "dy": 90}       list follows, a pull shows), and lets go there
//   {"action": "scroll", "x": 160, "y": 200, "dx": 0, "dy": 120}  the wheel moves the content
//   {"action": "type", "text": "smør"}              the keyboard types
//   {"action": "return"}, {"action": "backspace"}   the keyboard's return and delete keys
//   {"action": "alert", "button": "OK"}             a button of the alert or sheet on top
//   {"action": "back"}, {"action": "link", "href": "http://…"}
//   {"action": "rotate", "orientation": "landscape"}
//   {"action": "background", "seconds": 60}
//   {"action": "push", "json": "{\"d\": \"v\"}"}
//   {"action": "token", "hex": "a1b2c3d4"}
//   {"action": "location", "lat": 69.65, "lon": 18.96} or {"action": "location", "denied": true}
//   {"action": "wait", "seconds": 3600}
//   {"action": "network", "on": false}
//   {"action": "model", "height": 568}
//   {"action": "move-tab", "title": "Blog", "position": 0}, {"action": "customize"}, {"action": "done"}
//   {"action": "command", "text": "picker Utenriks"}  any journey command but quit, dump and help
//   {"action": "fault", "route": "blogg.vela.test/*", "fault": "500"}, {"action": "clear-faults"}
//   {"action": "reset"}                              the application again, on a fresh home
//
// Each action is followed by running the application until it is idle. What
// was done since launch is kept as a journey (journey()).
class SimulatorActions {
public:
    struct Outcome {
        enum class Status { Done, NothingThere, BadRequest };
        Status status = Status::Done;
        std::string message;
    };

    using NetworkSwitch = std::function<bool(bool reachable)>;
    // What the program does for the panel beyond the application; each
    // answers a refusal's reason, or none when it was done.
    struct ProgramControls {
        std::function<std::optional<std::string>(const std::string& route, const std::string& fault)> setFault;
        std::function<bool()> clearFaults;
        std::function<std::optional<std::string>()> relaunch;
    };

    SimulatorActions(JourneyInterpreter& interpreter, NetworkSwitch networkSwitch);

    // On the main thread.
    Outcome perform(const std::string& requestBody);

    bool isNetworkOn() const { return _networkOn; }
    void setProgramControls(ProgramControls controls) { _controls = std::move(controls); }
    const JourneyRecord& journey() const { return _journey; }

private:
    Outcome heldDrag(const std::string& name, double dx, double dy);
    void letGoOfDrag();
    // `journeyLine` is set to the journey's line for what was done ("# ..." for a comment).
    Outcome performOnApplication(const std::string& name, const nlohmann::json& action, std::string& journeyLine);
    std::optional<Outcome> programAction(const std::string& name, const nlohmann::json& action);

    JourneyInterpreter& _interpreter;
    NetworkSwitch _networkSwitch;
    bool _networkOn = true;
    // The scroll view a finger holds between drag-begin and drag-end.
    std::weak_ptr<platform::ScrollView> _dragged;
    ProgramControls _controls;
    JourneyRecord _journey;
};
