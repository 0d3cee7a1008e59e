#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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
    // The folder of the home where the newsroom inside the program keeps its records.
    static constexpr const char* newsroomDataFolder = "newsroom";

    // What a front end other than the terminal gets once launch has settled,
    // on the main thread.
    struct FrontEndContext {
        JourneyInterpreter& interpreter;
        ProgramClock& clock;
        const ProgramSettings& settings;
        std::ostream& output;
        std::ostream& errors;
        // Makes every host of the newsroom inside the program unreachable
        // (false) or reachable again with the faults it started with (true);
        // false when the program uses a running newsroom instead.
        std::function<bool(bool reachable)> setNetworkReachable;
        // The newsroom inside the program's faults beyond those it started
        // with: set one ("ROUTE", "FAULT" as --fault takes them; the refusal's
        // reason when it cannot be), lift them all (false without a newsroom
        // inside), those in force ("ROUTE=FAULT"), and the routes worth
        // offering (every host's, and each address the application asked for).
        std::function<std::optional<std::string>(const std::string& route, const std::string& fault)> setFault;
        std::function<bool()> clearFaults;
        std::function<std::vector<std::string>()> faults;
        std::function<std::vector<std::string>()> faultRoutes;
        // Terminates the application and launches it again on a fresh, empty
        // home (a temporary folder, removed when the program ends); the
        // refusal's reason when there can be none.
        std::function<std::optional<std::string>()> relaunch;
    };
    // Runs instead of the reader's terminal (after --dump and a journey);
    // its answer is the exit status.
    using FrontEnd = std::function<int(FrontEndContext& context)>;

    MorvikProgram(ProgramSettings settings, std::istream& input, std::ostream& output, std::ostream& errors);
    ~MorvikProgram();
    MorvikProgram(const MorvikProgram&) = delete;
    MorvikProgram& operator=(const MorvikProgram&) = delete;

    // The exit status: 0, or non-zero when the newsroom cannot be reached, the
    // journey cannot be read or one of its commands cannot be done.
    int run();

    void setFrontEnd(FrontEnd frontEnd) { _frontEnd = std::move(frontEnd); }

private:
    bool prepare();
    bool applyFaults();
    void launch();
    bool readJourney(std::string& journey);
    int followJourney(const std::string& journey, JourneyInterpreter& interpreter);
    void terminate();
    bool setNetworkReachable(bool reachable);
    std::optional<std::string> setFault(const std::string& route, const std::string& fault);
    bool clearAddedFaults();
    std::vector<std::string> faultsInForce() const;
    std::vector<std::string> faultRoutes() const;
    std::optional<std::string> relaunchOnFreshHome();
    void removeFreshHomes();

    ProgramSettings _settings;
    std::istream& _input;
    std::ostream& _output;
    std::ostream& _errors;
    std::unique_ptr<EmbeddedNewsroom> _newsroom;
    std::unique_ptr<PhoneSetup> _phone;
    std::shared_ptr<velaMorvikAppDelegate> _delegate;
    ProgramClock _clock;
    FrontEnd _frontEnd;
    std::vector<std::string> _addedFaults;  // "ROUTE=FAULT", set while the program runs
    bool _networkReachable = true;
    std::vector<std::string> _freshHomes;
};
