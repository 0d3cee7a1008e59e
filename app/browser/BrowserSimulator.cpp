/*
 * Runs the phone application behind a web server and answers the page through callbacks defined
 * here: a screen snapshot, an action, events since a number, the fault lists, and a wait for the
 * next screen change. The server gets the hand-over, whose queued work the main loop runs between
 * run-loop turns. After a turn that did work, the loop compares what the page would show, so
 * ScreenChanges can release held requests. The picture and event callbacks capture locals of run,
 * so each return path clears them.
 */
#include "app/browser/BrowserSimulator.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>

#include "app/browser/Interruption.h"
#include "app/browser/MainThreadHandOver.h"
#include "app/browser/PictureShelf.h"
#include "app/browser/ScreenChanges.h"
#include "app/browser/SimulatorActions.h"
#include "app/browser/SimulatorEventLog.h"
#include "app/browser/SimulatorServer.h"
#include "app/browser/WebPageReferences.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/EventRecorder.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScreenJSON.h"
#include "platform/ui/ViewFinder.h"
#include "platform/ui/WebView.h"

namespace {

// How long the main loop waits for something to do before it looks for an
// interruption again: handed work, connections and queues wake it at once,
// and it wakes for the next timer by the program's clock.
constexpr double turnSeconds = 0.2;

// How long a held request of the page waits for a change before it is
// answered anyway (the page asks again).
constexpr double longestHold = 20;

// Caps each run-loop wait at turnSeconds: a timer due in 0.05 s gives 0.05, an overdue one gives
// 0, and one due in 3 s or no timer gives 0.2.
double secondsUntilNextTimer(platform::RunLoop& loop) {
    platform::Date next;
    if (!loop.nextTimerDate(next)) {
        return turnSeconds;
    }
    return std::clamp(next.timeIntervalSinceDate(platform::Clock::now()), 0.0, turnSeconds);
}

// What the page draws, as it would read it: the screen, the network switch
// and whether work is under way.
std::string shownOnPage(const SimulatorActions& actions) {
    // Joins one character for the network switch, one for outstanding activity, and the screen
    // description, so a change in any of the three shows up as a difference.
    return std::string(actions.isNetworkOn() ? "n" : "-") +
           (platform::RunLoop::main().outstandingActivities() > 0 ? "b" : "-") + platform::ScreenJSON::describe();
}

bool isLoopbackAddress(const std::string& address) {
    return address == "127.0.0.1" || address == "::1" || address == "localhost";
}

// The secret a browser beyond this machine must name to use the phone.
std::string newToken() {
    // 32 characters, each one of 16 hex digits, give 16^32 = 2^128 possible tokens.
    std::random_device source;
    std::string token;
    static const char* digits = "0123456789abcdef";
    for (int index = 0; index < 32; ++index) {
        token += digits[source() % 16];
    }
    return token;
}

std::vector<std::string> webResourcesOnScreen() {
    std::vector<std::string> addresses;
    // Collects the references of every WebView on screen, in view order, keeping duplicates.
    for (const auto& web : platform::ViewFinder::viewsOfClass<platform::WebView>()) {
        auto referred = WebPageReferences::of(web->currentHTML(), web->URL());
        addresses.insert(addresses.end(), referred.begin(), referred.end());
    }
    return addresses;
}

// `actionsDone` tells the page which of two snapshots it received is the
// later one: a screen read while an action ran may reach it after the one
// read when the action ended.
SimulatorServer::Reply screenReply(const SimulatorActions& actions, PictureShelf& pictures, long actionsDone) {
    // Built as text because ScreenJSON::describe already returns JSON, which goes in unparsed as
    // the "screen" value.
    std::string body = "{\"actions\": " + std::to_string(actionsDone) +
                       ", \"network\": " + std::string(actions.isNetworkOn() ? "true" : "false") +
                       ", \"busy\": " + (platform::RunLoop::main().outstandingActivities() > 0 ? "true" : "false") +
                       ", \"screen\": " + platform::ScreenJSON::describe() + "}";
    // Called after describe, which got its picture addresses from the shelf through the callback
    // set in run.
    pictures.snapshotWritten();
    return {200, std::move(body), webResourcesOnScreen()};
}

SimulatorServer::Reply actionReply(SimulatorActions& actions, const std::string& request) {
    SimulatorActions::Outcome outcome = actions.perform(request);
    using Status = SimulatorActions::Outcome::Status;
    // "done" is true only for Done; BadRequest also copies the message into "error" and answers
    // 400, and every other status answers 200.
    nlohmann::json reply = {{"done", outcome.status == Status::Done}, {"message", outcome.message}};
    if (outcome.status == Status::BadRequest) {
        reply["error"] = outcome.message;
    }
    return {outcome.status == Status::BadRequest ? 400 : 200,
            reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            {}};
}

nlohmann::json stringList(const std::vector<std::string>& texts) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& text : texts) {
        list.push_back(text);
    }
    return list;
}

std::string jsonText(const nlohmann::json& value) {
    // A compact dump; error_handler_t::replace swaps invalid UTF-8 for the replacement character
    // instead of throwing, so odd text still yields a reply.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

SimulatorServer::Reply eventsReply(const SimulatorEventLog& log, const SimulatorActions& actions, long after) {
    nlohmann::json events = nlohmann::json::array();
    // "last" is the log's newest number, and the whole journey text goes with every reply.
    for (const auto& event : log.since(after)) {
        events.push_back({{"number", event.number}, {"kind", event.kind}, {"detail", event.detail}});
    }
    nlohmann::json reply = {{"events", events}, {"last", log.lastNumber()}, {"journey", actions.journey().text()}};
    return {200, jsonText(reply), {}};
}

// The fault kinds as --fault takes them; "slow:" and ":after:N" take numbers.
const std::vector<std::string>& faultKinds() {
    static const std::vector<std::string> kinds{
        "down", "slow:2000",     "500",     "cut-off",    "truncated", "garbage", "no-last-modified",
        "held", "redirect-loop", "endless", "wrong-kind", "none"};
    return kinds;
}

SimulatorServer::Reply faultsReply(const MorvikProgram::FrontEndContext& context) {
    // A missing faultRoutes or faults callback gives an empty list instead of calling an empty
    // std::function.
    nlohmann::json reply = {
        {"routes", stringList(context.faultRoutes ? context.faultRoutes() : std::vector<std::string>{})},
        {"kinds", stringList(faultKinds())},
        {"set", stringList(context.faults ? context.faults() : std::vector<std::string>{})}};
    return {200, jsonText(reply), {}};
}

}  // namespace

int BrowserSimulator::run(MorvikProgram::FrontEndContext& context) {
    MainThreadHandOver handOver;
    PictureShelf pictures;
    // Captures the local shelf by reference, which is why it is cleared before each return.
    platform::ScreenJSON::setPictureAddress([&](const auto& image) { return pictures.addressOf(image); });
    SimulatorActions actions(context.interpreter, context.setNetworkReachable);
    actions.setProgramControls({context.setFault, context.clearFaults, context.relaunch});
    SimulatorEventLog events;
    ScreenChanges changes;
    platform::EventRecorder::setListener([&](const std::string& kind, const std::string& detail) {
        events.record(kind, detail);
        changes.changed();
    });
    long actionsDone = 0;
    SimulatorServer server(
        handOver, pictures,
        {[&] { return screenReply(actions, pictures, actionsDone); },
         [&](const std::string& request) {
             auto reply = actionReply(actions, request);
             // Incremented only after the action's reply is built, so a snapshot taken during the
             // action carries the lower count.
             ++actionsDone;
             return reply;
         },
         [&](long after) { return eventsReply(events, actions, after); }, [&] { return faultsReply(context); },
         [&](long seen) { return changes.waitBeyond(seen, longestHold); }});
    const std::string& address = context.settings.listenAddress;
    // Only a non-loopback address gets a freshly generated token.
    bool widened = !isLoopbackAddress(address);
    if (!server.start(address, context.settings.port, widened ? newToken() : "")) {
        context.errors << "vela-morvik: the simulator cannot listen on " << address << " port " << context.settings.port
                       << " (is another program using that port?)\n";
        platform::ScreenJSON::setPictureAddress({});
        platform::EventRecorder::setListener({});
        return 1;
    }
    if (widened) {
        context.errors << "vela-morvik: the simulator listens on " << address
                       << ": only a browser given its address with the token can use the phone\n";
    }
    context.output << "The phone is at " << server.address() << " (open it in a browser; Ctrl-C leaves)" << std::endl;
    if (widened) {
        for (const auto& reachable : server.addresses()) {
            context.output << "  from another device: " << reachable << std::endl;
        }
    }

    auto& loop = platform::RunLoop::main();
    {
        // Scoped so the earlier SIGINT and SIGTERM handling is back before the shutdown steps
        // below.
        Interruption interruption;
        while (!interruption.isRequested()) {
            // Each turn runs the handed work, lets the program clock catch up, then runs one turn
            // of the run loop, bounded by the next timer.
            bool ranWork = handOver.runHandedWork();
            context.clock.catchUp();
            // The screen is described again only when the turn or the handed work did something,
            // not on every idle 0.2 s wake.
            if (loop.runOnce(secondsUntilNextTimer(loop)) || ranWork) {
                changes.compare(shownOnPage(actions));
            }
        }
    }
    changes.close();
    server.stop();
    platform::ScreenJSON::setPictureAddress({});
    platform::EventRecorder::setListener({});
    return 0;
}
