#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/src/JourneyCommand.h"

// Performs a journey's commands on the running application, one at a time,
// as a reader would, each followed by running the main loop until the
// application is idle (no connection or queued work left). The commands are
// one table (commands() in JourneyInterpreter.cpp): `perform` finds a
// command's member there and `help` lists them from it.
class JourneyInterpreter {
public:
    struct Outcome {
        bool done = true;
        // Why it could not be done; for a command done to no effect (a tap
        // taken by what covers the screen), what happened instead.
        std::string message;
        bool quit = false;

        static Outcome failure(std::string message) { return {false, std::move(message), false}; }
        static Outcome noted(std::string message) { return {true, std::move(message), false}; }
    };

    // `dump` and `help` write to `output`; before each command `beforeCommand`
    // runs (the program's clock catches up there).
    explicit JourneyInterpreter(std::ostream& output, std::function<void()> beforeCommand = {});

    Outcome perform(const JourneyCommand& command);

    // Runs the main loop until the application is idle (at most `timeout`
    // seconds of real time; without one, `idleWait`).
    static bool settle(double timeout);
    static bool settle() { return settle(idleWait); }
    // How long a command waits for the application to become idle before the
    // next one is taken: answers still outstanding then (a server that holds
    // them) arrive while the next commands are done.
    static inline double idleWait = 30;

    // The most a journey or the simulator page may ask for at once: time
    // passing (wait, background; a year, which the timers catch up with at
    // once) and the distance of a drag or pull in points.
    static constexpr double longestTimePassing = 366 * 24 * 3600.0;
    static constexpr double longestDrag = 10000;
    // Why a number beyond those is refused.
    static std::string timePassingRefusal(double seconds);
    static std::string dragRefusal(double points);

    // Why a touch on the screen does nothing now: an alert or action sheet
    // on screen takes every touch until one of its buttons is pressed.
    static std::optional<std::string> coveredByAlert();
    // The same for the sheet for arranging the tabs, over the More list while
    // it shows: only its own moves and Done reach it.
    static std::optional<std::string> coveredBySheet(const std::string& command);

    static std::string help();
    // The names of the commands, in the order help lists them.
    static std::vector<std::string> commandNames();

private:
    using Handler = Outcome (JourneyInterpreter::*)(const std::string& argument);
    struct Command {
        const char* name;
        const char* arguments;  // as help shows them ("SECTION ROW"), or empty
        const char* help;
        Handler handler;
    };
    static const std::vector<Command>& commands();
    static const Command* command(const std::string& name);

    Outcome tab(const std::string& name);
    Outcome tap(const std::string& text);
    Outcome row(const std::string& argument);
    Outcome accessory(const std::string& argument);
    Outcome back(const std::string&);
    Outcome pull(const std::string& points);
    Outcome type(const std::string& text);
    Outcome search(const std::string& text);
    Outcome alert(const std::string& button);
    Outcome sheet(const std::string& button);
    Outcome playEnd(const std::string&);
    Outcome cancelVideo(const std::string&);
    Outcome compose(const std::string& text);
    Outcome send(const std::string&);
    Outcome cancel(const std::string&);
    Outcome signIn(const std::string& argument);
    Outcome segment(const std::string& index);
    Outcome link(const std::string& text);
    Outcome customize(const std::string&);
    Outcome moveTab(const std::string& argument);
    Outcome done(const std::string&);
    Outcome location(const std::string& argument);
    Outcome picker(const std::string& title);
    Outcome weather(const std::string&);
    Outcome swipe(const std::string& direction);
    Outcome flicker(const std::string& button);
    Outcome rotate(const std::string& orientation);
    Outcome background(const std::string& seconds);
    Outcome push(const std::string& json);
    Outcome token(const std::string& hex);
    Outcome switchRow(const std::string& argument);
    Outcome installed(const std::string& schemes);
    Outcome wait(const std::string& seconds);
    Outcome dump(const std::string&);
    Outcome dumpJSON(const std::string&);
    Outcome quit(const std::string&);
    Outcome helpCommand(const std::string&);
    Outcome tipField(const std::string& argument);
    Outcome pickMedia(const std::string& fileName);
    Outcome deleteRow(const std::string& argument);

    Outcome tapRow(const std::string& argument, bool accessoryButton);
    // Prints each address the application asked the phone to open since the
    // count `before` ("opened ADDRESS").
    void reportOpenedAddresses(std::size_t before);

    std::ostream& _output;
    std::function<void()> _beforeCommand;
};
