#pragma once

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "app/src/JourneyCommand.h"

// Performs a journey's commands on the running application, one at a time,
// as a reader would, each followed by running the main loop until the
// application is idle (no connection or queued work left):
//
//   tab NAME                  choose a tab by its title (those under More too)
//   tap TEXT                  tap what shows the text: a button, a label, a row, a bar button
//   row SECTION ROW           tap a row of the table on screen
//   accessory SECTION ROW     tap a row's accessory button
//   back                      the navigation bar's back button
//   pull N                    drag the scroll view on screen down N points and let go
//   type TEXT                 type into the text field that has the keyboard (or the first one)
//   search TEXT               search with the search field on screen (scrolled into view first)
//   alert BUTTON              press a button of the alert on screen
//   sheet BUTTON              press a button of the action sheet on screen (the share channels)
//   play-end                  the clip playing has been watched to its end
//   cancel-video              "Tap to cancel" while a clip loads, the player's Done button after
//   compose TEXT              type into the e-mail or tweet being written
//   send                      send the e-mail or tweet being written, or the Facebook post
//   cancel                    cancel the composer, sign-in screen or Facebook dialog on screen
//   signin USER PASSWORD      sign in on the Twitter or Facebook page on screen
//   segment INDEX             tap a segment of the segmented control on screen
//   link TEXT                 tap a link of the web page on screen, by its text or address
//   customize                 the More list's Edit button: the sheet for arranging the tabs
//   move-tab NAME POSITION    move a tab in that sheet to a position of the tab order (from 0)
//   done                      the sheet's Done button: the new order is kept
//   location LAT LON|denied   the phone's position, or the reader denies it to the application
//   picker TITLE              choose a category on the News tab's wheel and press Done
//   weather                   tap the weather reading in the navigation bar
//   rotate landscape|portrait turn the device
//   background SECONDS        go to the home screen for that long and come back
//   push JSON                 a push notification opened from outside
//   token HEX                 the push service's device token arrives
//   switch SECTION ROW        turn the switch of a row of the table on screen
//   installed SCHEME...       the URL schemes the phone's other applications answer
//   wait SECONDS              time passes
//   tip FIELD TEXT            type into the Tip us form's message, name or phone and press Done
//   pick FILE|camera          pick a picture or movie in the picker on screen, or take one
//   delete-row SECTION ROW    delete a row of the table on screen (in its edit mode)
//   dump                      print the screen
//   quit                      leave
//   swipe left|right          swipe the pages on screen to the next or previous
//   flicker play|close|toggle tap a button of the clip page on screen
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

    // Runs the main loop until the application is idle (at most `timeout` seconds).
    static bool settle(double timeout = 30);

    // The most a journey or the simulator page may ask for at once: time
    // passing (wait, background; a year, which the timers catch up with at
    // once) and the distance of a drag or pull in points.
    static constexpr double longestTimePassing = 366 * 24 * 3600.0;
    static constexpr double longestDrag = 10000;
    // Why a number beyond those is refused.
    static std::string timePassingRefusal(double seconds);
    static std::string dragRefusal(double points);

    static std::string help();

private:
    using Handler = Outcome (JourneyInterpreter::*)(const std::string& argument);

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
    std::map<std::string, Handler> _handlers;
};
