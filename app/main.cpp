/*
 * Builds the command line of the news application, reading each option straight into a
 * ProgramSettings, then runs a MorvikProgram on the standard streams with those settings. Parsing
 * comes first: when it yields a status, the program returns it without running. With --browser,
 * the browser simulator is set as the program's front end before run is called.
 */
#include <iostream>

#include "app/browser/BrowserSimulator.h"
#include "app/src/JourneyInterpreter.h"
#include "app/src/MorvikProgram.h"
#include "platform/foundation/CommandLine.h"

int main(int argc, char** argv) {
    platform::CommandLine app("vela-morvik: the Vela Morvik news application, shown as text");
    app.setFooter("\nWithout a journey, the screen is printed and commands are read from standard input.\n\n" +
                  JourneyInterpreter::help() + "\nExample: vela-morvik -e 'tab Blog; dump; tab More; tap About; dump'");
    ProgramSettings settings;
    app.addOption("--home", settings.home, "the application's home folder (default: a per-user folder)");
    app.addOption("--newsroom", settings.newsroomURL,
                  "a running vela-newsroom, http://HOST:PORT (default: one started inside the program)");
    app.addOption("--fault", settings.faults,
                  "ROUTE=FAULT: the newsroom inside the program misbehaves there, e.g. "
                  "'blogg.vela.test/*=down' or 'blogg.vela.test/morvik/forside.xml=500' (repeatable)");
    app.addFlag("--dump", settings.dump, "print the screen once launch has settled");
    app.addOption("-e", settings.expressions, "a journey: commands separated by \";\"");
    app.addOption("--script", settings.scriptPath, "a journey in a file, one command a line").existingFile();
    app.addOption("--system-version", settings.systemVersion,
                  "the phone's system version, e.g. 4.3 for the paths before 5.0 (default: 5.1)")
        .checkedBy(
            [](const std::string& version) {
                // Accepts digits in groups joined by single dots, answering an empty string for
                // such a version and a message otherwise. "4.3" passes. "4..3" fails at the second
                // dot, since no digit came just before it. ".4" fails at once. "4." and "" fail
                // because the last character read was not a digit, and "4a" fails at the letter.
                bool digitLast = false;
                for (char c : version) {
                    if (c == '.' && !digitLast) {
                        return std::string("a version is numbers with dots, such as 4.3");
                    }
                    digitLast = c != '.';
                    if (digitLast && (c < '0' || c > '9')) {
                        return std::string("a version is numbers with dots, such as 4.3");
                    }
                }
                return digitLast ? std::string() : std::string("a version is numbers with dots, such as 4.3");
            },
            "VERSION");
    app.addFlag("--browser", settings.browser,
                "use the phone in a web browser: serves the simulator on 127.0.0.1 and prints its address");
    // 0 asks for a free port; anything outside 0 to 65535 is refused by parsing.
    app.addOption("--port", settings.port, "the simulator's port (default: a free one)").within(0, 65535);
    app.addOption("--listen", settings.listenAddress,
                  "the address the simulator listens on (default 127.0.0.1; on any other the phone opens only "
                  "at the printed address, which holds a secret token)");
    app.addOption(
        "--newsroom-data", settings.newsroomData,
        "where the newsroom inside the program keeps what it receives, such as tips (default: HOME/newsroom)");
    app.addOption("--device-model", settings.deviceModel, "the phone's model, e.g. \"iPod touch\" (default: iPhone)");
    app.addOption("--location", settings.location,
                  "the phone's position from launch on, LAT,LON in decimal degrees, or denied (default: Bergen)");
    app.addFlag("--statistics-tabs", settings.statisticsTabs,
                "add the Statistics and Favourites tabs (the football statistics site and its favourites)");
    app.addOption("--idle-wait", settings.idleWait,
                  "the most seconds of real time a command waits for the application to become idle before the "
                  "next is read (default 30); answers still outstanding arrive during the next commands")
        .within(0, 3600);
    // A status here ends main at once, before any program is built.
    if (std::optional<int> status = app.parse(argc, argv)) {
        return *status;
    }

    MorvikProgram program(settings, std::cin, std::cout, std::cerr);
    if (settings.browser) {
        program.setFrontEnd(BrowserSimulator::run);
    }
    return program.run();
}
