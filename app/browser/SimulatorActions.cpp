/*
 * Turns one JSON request from the simulator page into an act on the running application and a line
 * for the recorded journey. perform checks and parses the body, then tries the program actions
 * (relaunch and faults) before performOnApplication. That method either acts directly (touches,
 * held drags, keys, network, screen height) or builds a JourneyCommand for the interpreter. Only a
 * Done outcome with a non-empty line is recorded, as a command or, for a line starting with "#",
 * as a comment. A held drag spans several requests: drag-begin keeps a weak reference to the
 * scroll view, drag-move follows the finger and drag-end lets go.
 */
#include "app/browser/SimulatorActions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/browser/ScreenTouches.h"
#include "app/src/JourneyInterpreter.h"
#include "social/JSONNesting.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using nlohmann::json;
using Outcome = SimulatorActions::Outcome;
using Status = SimulatorActions::Outcome::Status;

namespace {

Outcome badRequest(std::string message) { return {Status::BadRequest, std::move(message)}; }

// A field of the action: a finite number, a string or a flag; none when it
// is missing or of another kind.
std::optional<double> numberField(const json& action, const char* name) {
    auto found = action.find(name);
    // Integers are accepted too, since get<double> converts them; isfinite refuses NaN and
    // infinity.
    if (found == action.end() || !found->is_number() || !std::isfinite(found->get<double>())) {
        return std::nullopt;
    }
    return found->get<double>();
}

std::optional<std::string> stringField(const json& action, const char* name) {
    auto found = action.find(name);
    if (found == action.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

std::string numberText(double value) {
    std::ostringstream text;
    // Ten significant digits in the default format, so 0.1 prints as "0.1" and 2.5 as "2.5", not
    // padded to a fixed number of decimals.
    text.precision(10);
    text << value;
    return text.str();
}

Outcome ofTouch(const ScreenTouches::Result& touched) {
    // A touch that did not act maps to NothingThere and keeps its reason in the message.
    return touched.acted ? Outcome{Status::Done, touched.what} : Outcome{Status::NothingThere, touched.what};
}

std::optional<platform::Point> pointOf(const json& action, std::string& problem) {
    auto x = numberField(action, "x");
    auto y = numberField(action, "y");
    if (!x || !y) {
        problem = "a touch needs the point's \"x\" and \"y\" as numbers";
        return std::nullopt;
    }
    platform::Point point{*x, *y};
    // The point must lie on the screen as the current orientation lays it out.
    if (!ScreenTouches::isOnScreen(point)) {
        problem = "the point (" + numberText(*x) + ", " + numberText(*y) + ") is outside the screen";
        return std::nullopt;
    }
    return point;
}

bool actionSheetOnTop() {
    auto shown = platform::PresentedAlerts::all();
    // Only the last presented alert is looked at, taken as the one on top.
    return !shown.empty() && std::dynamic_pointer_cast<platform::ActionSheet>(shown.back());
}

}  // namespace

SimulatorActions::SimulatorActions(JourneyInterpreter& interpreter, NetworkSwitch networkSwitch)
    : _interpreter(interpreter), _networkSwitch(std::move(networkSwitch)) {}

Outcome SimulatorActions::perform(const std::string& requestBody) {
    // Depth is checked before parsing, so a deeply nested body is refused before the parser runs.
    if (JSONNesting::isDeeperThan(requestBody)) {
        return badRequest("the request's " + JSONNesting::refusal());
    }
    // With exceptions turned off, malformed JSON comes back as a discarded value instead of
    // throwing.
    json action = json::parse(requestBody, nullptr, false);
    if (action.is_discarded() || !action.is_object()) {
        return badRequest("the request is no JSON object");
    }
    auto name = stringField(action, "action");
    if (!name) {
        return badRequest("the request names no \"action\"");
    }
    // A program action is answered here and never reaches the journey recording below; the fault
    // actions write their own comments.
    if (auto outcome = programAction(*name, action)) {
        return *outcome;
    }
    std::string journeyLine;
    Outcome outcome = performOnApplication(*name, action, journeyLine);
    if (outcome.status == Status::Done && !journeyLine.empty()) {
        // A line starting with '#' is recorded without its first two characters, so "# the return
        // key" becomes the comment "the return key". Other lines split at the first space: "row 0
        // 3" gives the command "row" with the argument "0 3".
        if (journeyLine.front() == '#') {
            _journey.comment(journeyLine.substr(2));
        } else {
            std::size_t space = journeyLine.find(' ');
            _journey.command(journeyLine.substr(0, space),
                             space == std::string::npos ? "" : journeyLine.substr(space + 1));
        }
    }
    return outcome;
}

std::optional<Outcome> SimulatorActions::programAction(const std::string& name, const json& action) {
    if (name == "reset") {
        if (!_controls.relaunch) {
            return badRequest("the application cannot be launched again here");
        }
        // relaunch answers a refusal text, or nothing on success.
        if (auto refusal = _controls.relaunch()) {
            return badRequest(*refusal);
        }
        // After a relaunch the recorded journey starts over.
        _journey.clear();
        return Outcome{};
    }
    if (name == "fault") {
        auto route = stringField(action, "route");
        auto fault = stringField(action, "fault");
        if (!route || !fault) {
            return badRequest("fault needs the \"route\" and the \"fault\" as strings");
        }
        if (!_controls.setFault) {
            return badRequest("faults are for the newsroom inside the program");
        }
        if (auto refusal = _controls.setFault(*route, *fault)) {
            return badRequest(*refusal);
        }
        _journey.comment("the newsroom's fault " + *route + "=" + *fault + " (vela-morvik --fault '" + *route + "=" +
                         *fault + "')");
        return Outcome{};
    }
    if (name == "clear-faults") {
        // A missing callback, or one that answers false, gives the same refusal.
        if (!_controls.clearFaults || !_controls.clearFaults()) {
            return badRequest("faults are for the newsroom inside the program");
        }
        _journey.comment("the newsroom's faults cleared");
        return Outcome{};
    }
    // Nothing here means the name is not a program action, so perform goes on to the application.
    return std::nullopt;
}

Outcome SimulatorActions::performOnApplication(const std::string& name, const json& action, std::string& journeyLine) {
    std::string problem;
    // A journey command with its argument, for the actions the journeys already know.
    std::optional<JourneyCommand> command;

    if (name == "drag-begin") {
        auto point = pointOf(action, problem);
        if (!point) {
            return badRequest(problem);
        }
        // Any drag still held is let go first, so a lost drag-end never leaves two scroll views
        // held.
        letGoOfDrag();
        auto scrollView = ScreenTouches::scrollViewAt(*point);
        if (!scrollView) {
            return {Status::NothingThere, "nothing there scrolls"};
        }
        scrollView->beginDragging();
        _dragged = scrollView;
        return {Status::Done, "a " + scrollView->kindName()};
    } else if (name == "drag-move" || name == "drag-end") {
        auto dx = numberField(action, "dx");
        auto dy = numberField(action, "dy");
        if (!dx || !dy) {
            return badRequest(name + " needs \"dx\" and \"dy\" as numbers");
        }
        // The distance is the larger component, not the diagonal: (300, 400) counts as 400.
        double distance = std::max(std::fabs(*dx), std::fabs(*dy));
        if (distance > JourneyInterpreter::longestDrag) {
            return badRequest(JourneyInterpreter::dragRefusal(distance));
        }
        if (name == "drag-end") {
            auto held = _dragged.lock();
            // The pull is worked out before heldDrag lets go, and only while the held scroll view
            // still exists; otherwise the release is recorded as a comment.
            std::string pull = held ? ScreenTouches::journeyOfDrag(held, *dx, *dy) : "";
            journeyLine = !pull.empty() ? pull
                                        : "# a held drag let go at (" + numberText(*dx) + ", " + numberText(*dy) +
                                              ") from where it began";
        }
        // When no drag is held, heldDrag answers NothingThere, and perform then records nothing
        // despite the line set above.
        return heldDrag(name, *dx, *dy);
    } else if (name == "scroll") {
        auto point = pointOf(action, problem);
        if (!point) {
            return badRequest(problem);
        }
        auto dx = numberField(action, "dx");
        auto dy = numberField(action, "dy");
        if (!dx || !dy) {
            return badRequest("scroll needs \"dx\" and \"dy\" as numbers");
        }
        double distance = std::max(std::fabs(*dx), std::fabs(*dy));
        if (distance > JourneyInterpreter::longestDrag) {
            return badRequest("a scroll of " + numberText(distance) + " points is longer than the " +
                              numberText(JourneyInterpreter::longestDrag) + " a wheel turns at once");
        }
        // A wheel is always recorded as a comment, since no journey command turns one.
        journeyLine = "# the wheel turned by (" + numberText(*dx) + ", " + numberText(*dy) + ") at (" +
                      numberText(point->x) + ", " + numberText(point->y) + ")";
        return ofTouch(ScreenTouches::scroll(*point, *dx, *dy));
    }
    if (name == "tap" || name == "drag") {
        auto point = pointOf(action, problem);
        if (!point) {
            return badRequest(problem);
        }
        ScreenTouches::Result touched;
        if (name == "tap") {
            touched = ScreenTouches::tap(*point);
        } else {
            auto dx = numberField(action, "dx");
            auto dy = numberField(action, "dy");
            if (!dx || !dy) {
                return badRequest("a drag needs \"dx\" and \"dy\" as numbers");
            }
            double distance = std::max(std::fabs(*dx), std::fabs(*dy));
            if (distance > JourneyInterpreter::longestDrag) {
                return badRequest(JourneyInterpreter::dragRefusal(distance));
            }
            touched = ScreenTouches::drag(*point, *dx, *dy);
        }
        // The application settles before the outcome and the line are answered.
        JourneyInterpreter::settle();
        // A touch with no journey command is recorded as a comment naming what was touched and
        // where.
        journeyLine = !touched.journey.empty() ? touched.journey
                                               : "# " + name + " on " + touched.what + " at (" + numberText(point->x) +
                                                     ", " + numberText(point->y) + ")";
        return ofTouch(touched);
    } else if (name == "type") {
        auto text = stringField(action, "text");
        if (!text || text->empty()) {
            return badRequest("type needs its \"text\"");
        }
        // Typing is left to the interpreter; this branch only builds its command.
        command = JourneyCommand{"type", *text};
    } else if (name == "return") {
        auto field = std::dynamic_pointer_cast<platform::TextField>(platform::View::currentFirstResponder());
        // Return works only on a text field; a text view holding the keyboard gets NothingThere.
        if (!field || !platform::Interaction::pressReturn(field)) {
            return {Status::NothingThere, "no text field has the keyboard"};
        }
        JourneyInterpreter::settle();
        journeyLine = "# the return key";
        return {};
    } else if (name == "backspace") {
        auto responder = platform::View::currentFirstResponder();
        bool deleted = false;
        if (auto field = std::dynamic_pointer_cast<platform::TextField>(responder)) {
            deleted = field->deleteBackward();
        } else if (auto textView = std::dynamic_pointer_cast<platform::TextView>(responder)) {
            deleted = textView->deleteBackward();
        } else {
            return {Status::NothingThere, "no text field has the keyboard"};
        }
        JourneyInterpreter::settle();
        journeyLine = "# the delete key";
        // The line is set even when nothing was deleted, but perform records only Done outcomes,
        // so an empty delete is not recorded.
        return deleted ? Outcome{} : Outcome{Status::NothingThere, "nothing left to delete"};
    } else if (name == "alert") {
        auto button = stringField(action, "button");
        if (!button) {
            return badRequest("alert needs the \"button\"'s title");
        }
        // The same button title goes to "sheet" when an action sheet is the topmost alert,
        // otherwise to "alert".
        command = JourneyCommand{actionSheetOnTop() ? "sheet" : "alert", *button};
    } else if (name == "link") {
        auto href = stringField(action, "href");
        if (!href || href->empty()) {
            return badRequest("link needs the link's \"href\"");
        }
        command = JourneyCommand{"link", *href};
    } else if (name == "rotate") {
        // A missing orientation passes an empty argument, and the interpreter accepts or refuses
        // it.
        command = JourneyCommand{"rotate", stringField(action, "orientation").value_or("")};
    } else if (name == "background" || name == "wait") {
        auto seconds = numberField(action, "seconds");
        if (!seconds || *seconds < 0) {
            return badRequest(name + " needs \"seconds\", a number not below 0");
        }
        // 0 passes the check above; only seconds beyond the interpreter's limit are refused here.
        if (*seconds > JourneyInterpreter::longestTimePassing) {
            return badRequest(JourneyInterpreter::timePassingRefusal(*seconds));
        }
        command = JourneyCommand{name, numberText(*seconds)};
    } else if (name == "push") {
        auto text = stringField(action, "json");
        if (!text) {
            return badRequest("push needs the notification as a \"json\" string");
        }
        // The inner JSON gets the same depth check before it is parsed.
        if (JSONNesting::isDeeperThan(*text)) {
            return badRequest("the push notification's " + JSONNesting::refusal());
        }
        if (json::parse(*text, nullptr, false).is_discarded()) {
            return badRequest("the push notification is no valid JSON");
        }
        std::string oneLine = *text;
        // Line breaks become spaces, so the notification stays on the single line a journey
        // command takes.
        std::replace_if(oneLine.begin(), oneLine.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        command = JourneyCommand{"push", oneLine};
    } else if (name == "token") {
        command = JourneyCommand{"token", stringField(action, "hex").value_or("")};
    } else if (name == "location") {
        auto denied = action.find("denied");
        if (denied != action.end() && !denied->is_boolean()) {
            return badRequest("location's \"denied\" is true or false");
        }
        // "denied": false falls through to the coordinates.
        if (denied != action.end() && denied->get<bool>()) {
            command = JourneyCommand{"location", "denied"};
        } else {
            auto lat = numberField(action, "lat");
            auto lon = numberField(action, "lon");
            // The bounds are inclusive: lat 90 and lon -180 pass, lat 90.5 does not.
            if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) {
                return badRequest("location needs \"lat\" (-90 to 90) and \"lon\" (-180 to 180), or \"denied\"");
            }
            command = JourneyCommand{"location", numberText(*lat) + " " + numberText(*lon)};
        }
    } else if (name == "network") {
        auto on = action.find("on");
        if (on == action.end() || !on->is_boolean()) {
            return badRequest("network needs \"on\": true or false");
        }
        // _networkOn changes only after the switch exists and accepts the new state.
        if (!_networkSwitch || !_networkSwitch(on->get<bool>())) {
            return badRequest("the network can be switched only for the newsroom inside the program");
        }
        _networkOn = on->get<bool>();
        JourneyInterpreter::settle();
        journeyLine = std::string("# the network switched ") + (_networkOn ? "on" : "off");
        return {};
    } else if (name == "model") {
        auto height = numberField(action, "height");
        // Only heights of 480 and 568 are accepted.
        if (!height || (*height != 480 && *height != 568)) {
            return badRequest("model needs \"height\": 480 or 568");
        }
        auto screen = platform::Screen::mainScreen();
        double oldHeight = screen->bounds().height();
        screen->setHeight(*height);
        // The window and the screens filling it grow or shrink with the phone.
        for (const auto& window : platform::Window::windows()) {
            window->setFrame(screen->bounds());
            for (const auto& view : window->subviews()) {
                platform::Rect frame = view->frame();
                // Only window subviews whose bottom met the old screen bottom are stretched,
                // keeping their top: a view at y 20 and 460 tall on a 480 screen becomes 548 tall
                // when the height goes to 568. Other subviews keep their frames.
                double bottomGap = oldHeight - (frame.y() + frame.height());
                if (bottomGap == 0) {
                    view->setFrame(platform::Rect(frame.x(), frame.y(), frame.width(), *height - frame.y()));
                }
            }
        }
        platform::View::layoutAndDisplayAllWindows();
        JourneyInterpreter::settle();
        journeyLine = "# the " + numberText(*height) + "-point tall model";
        return {};
    } else if (name == "back" || name == "customize" || name == "done") {
        command = JourneyCommand{name, ""};
    } else if (name == "player-done") {
        // The player's Done button, or "Tap to cancel" while the clip still loads.
        command = JourneyCommand{"cancel-video", ""};
    } else if (name == "delete-row") {
        auto section = numberField(action, "section");
        auto row = numberField(action, "row");
        // Whole numbers only: 2.5 or -1 is refused, and numberText then prints 3 as "3".
        if (!section || !row || *section < 0 || *row < 0 || *section != std::floor(*section) ||
            *row != std::floor(*row)) {
            return badRequest("delete-row needs a whole \"section\" and \"row\"");
        }
        command = JourneyCommand{"delete-row", numberText(*section) + " " + numberText(*row)};
    } else if (name == "move-tab") {
        auto title = stringField(action, "title");
        auto position = numberField(action, "position");
        // A position must be whole and not below 0; whether the title names a tab is left to the
        // interpreter.
        if (!title || !position || *position < 0 || *position != std::floor(*position)) {
            return badRequest("move-tab needs the tab's \"title\" and a whole \"position\"");
        }
        command = JourneyCommand{"move-tab", *title + " " + numberText(*position)};
    } else if (name == "command") {
        auto text = stringField(action, "text");
        command = JourneyCommand::parse(text.value_or(""));
        // quit, dump and help are refused, and so is an empty command name.
        if (command->name.empty() || command->name == "quit" || command->name == "dump" || command->name == "help") {
            return badRequest("command needs a journey command (not quit, dump or help)");
        }
    } else {
        return badRequest("unknown action \"" + name + "\"");
    }

    // Every branch that gets here has set command; all the others have returned. A refusal from
    // the interpreter comes back as BadRequest with its message.
    JourneyInterpreter::Outcome outcome = _interpreter.perform(*command);
    if (!outcome.done) {
        return badRequest(outcome.message);
    }
    // The line recorded is the command's own text, so the journey repeats what the interpreter
    // ran.
    journeyLine = command->text();
    return {};
}

// The held scroll view follows the finger to (dx, dy) from where it went
// down; at drag-end the finger lets go there.
Outcome SimulatorActions::heldDrag(const std::string& name, double dx, double dy) {
    auto scrollView = _dragged.lock();
    // A weak reference: if the scroll view is gone or no longer dragging, the hold is cleared and
    // the move is refused.
    if (!scrollView || !scrollView->isDragging()) {
        _dragged.reset();
        return {Status::NothingThere, "no finger holds a scroll view"};
    }
    scrollView->dragTo(dx, dy);
    // drag-end lets go and then waits for the journey's settling; a move only settles the
    // interaction.
    if (name == "drag-end") {
        letGoOfDrag();
        JourneyInterpreter::settle();
    } else {
        platform::Interaction::settle();
    }
    return {Status::Done, "a " + scrollView->kindName()};
}

void SimulatorActions::letGoOfDrag() {
    // Dragging is ended only on a scroll view still dragging, but the hold is cleared in every
    // case.
    if (auto scrollView = _dragged.lock(); scrollView && scrollView->isDragging()) {
        scrollView->endDragging();
    }
    _dragged.reset();
}
