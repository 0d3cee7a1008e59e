#pragma once

#include <istream>
#include <ostream>

class JourneyInterpreter;

// A reader at a terminal: the screen is printed, then commands are read one
// per line and the screen is printed again after each. A command that cannot
// be done is explained and the reader carries on. End of input or "quit"
// leaves.
class ReaderTerminal {
public:
    ReaderTerminal(JourneyInterpreter& interpreter, std::istream& input, std::ostream& output);

    void run();

    static constexpr const char* prompt = "vela-morvik> ";

private:
    JourneyInterpreter& _interpreter;
    std::istream& _input;
    std::ostream& _output;
};
