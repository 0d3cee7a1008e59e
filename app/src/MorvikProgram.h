#pragma once

#include <istream>
#include <memory>
#include <ostream>

#include "app/src/ProgramClock.h"
#include "app/src/ProgramSettings.h"

class EmbeddedNewsroom;
class PhoneSetup;
class JourneyInterpreter;
class velaMorvikAppDelegate;

// The vela-morvik program: points the application at its home and at a
// newsroom (its own, inside the program, unless one is given), launches it
// on the main run loop, and then prints the screen, follows a journey of
// reader actions, or lets a reader at the terminal use it. It terminates the
// application before it ends.
class MorvikProgram {
public:
    MorvikProgram(ProgramSettings settings, std::istream& input, std::ostream& output, std::ostream& errors);
    ~MorvikProgram();
    MorvikProgram(const MorvikProgram&) = delete;
    MorvikProgram& operator=(const MorvikProgram&) = delete;

    // The exit status: 0, or non-zero when the newsroom cannot be reached, the
    // journey cannot be read or one of its commands cannot be done.
    int run();

private:
    bool prepare();
    bool applyFaults();
    void launch();
    bool readJourney(std::string& journey);
    int followJourney(const std::string& journey, JourneyInterpreter& interpreter);
    void terminate();

    ProgramSettings _settings;
    std::istream& _input;
    std::ostream& _output;
    std::ostream& _errors;
    std::unique_ptr<EmbeddedNewsroom> _newsroom;
    std::unique_ptr<PhoneSetup> _phone;
    std::shared_ptr<velaMorvikAppDelegate> _delegate;
    ProgramClock _clock;
};
