/*
 * Runs the interactive loop: prompt, read a line, parse it, perform it, report its message and
 * reprint the screen.
 */
#include "app/src/ReaderTerminal.h"

#include <string>

#include "app/src/JourneyInterpreter.h"
#include "platform/ui/ScreenText.h"

ReaderTerminal::ReaderTerminal(JourneyInterpreter& interpreter, std::istream& input, std::ostream& output)
    : _interpreter(interpreter), _input(input), _output(output) {}

void ReaderTerminal::run() {
    _output << platform::ScreenText::describe() << "(help lists the commands)\n";
    std::string line;
    while (true) {
        _output << prompt << std::flush;
        // On end of input a newline is written, so what follows does not start on the prompt's
        // line.
        if (!std::getline(_input, line)) {
            _output << "\n";
            return;
        }
        JourneyCommand command = JourneyCommand::parse(line);
        // Blank lines give no command and just prompt again.
        if (command.name.empty()) {
            continue;
        }
        JourneyInterpreter::Outcome outcome = _interpreter.perform(command);
        if (outcome.quit) {
            return;
        }
        if (!outcome.message.empty()) {
            _output << command.text() << ": " << outcome.message << "\n";
        }
        // A command that was not done leaves the screen unprinted.
        if (!outcome.done) {
            continue;
        }
        // These commands print their own output, so the screen is not repeated after them.
        if (command.name != "help" && command.name != "dump" && command.name != "dump-json") {
            _output << platform::ScreenText::describe();
        }
    }
}
