/*
 * Runs the program once: it reads the journey, prepares the phone and the newsroom, and launches
 * the application. It then follows the journey or hands over to a front end or the reader
 * terminal, and tears everything down. run keeps the order: prepare before launch, terminate
 * before the newsroom and fresh homes go, and the host map and system version put back on each
 * return made after they were saved. Faults for the embedded newsroom are kept as "ROUTE=FAULT"
 * texts in _settings.faults and _addedFaults, and are reapplied whenever the network is switched
 * back on.
 */
#include "app/src/MorvikProgram.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Classes/shell/VelaNavigationBarDrawing.h"
#include "Classes/shell/velaMorvikAppDelegate.h"
#include "app/src/DeploymentHosts.h"
#include "app/src/EmbeddedNewsroom.h"
#include "app/src/JourneyInterpreter.h"
#include "app/src/PhoneSetup.h"
#include "app/src/ReaderTerminal.h"
#include "app/src/XMLContentsLoader.h"
#include "newsroom/src/Newsroom.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/HostMap.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/ScreenText.h"
#include "tracker/GANTracker.h"

namespace {

// Limits on what the front end may ask for: a fault route's length in characters, the count of
// faults added while running, and the distinct requested routes faultRoutes offers.
constexpr std::size_t longestFaultRoute = 300;
constexpr std::size_t mostAddedFaults = 100;
constexpr std::size_t mostOfferedRoutes = 200;

}  // namespace

MorvikProgram::MorvikProgram(ProgramSettings settings, std::istream& input, std::ostream& output, std::ostream& errors)
    : _settings(std::move(settings)), _input(input), _output(output), _errors(errors) {}

MorvikProgram::~MorvikProgram() = default;

int MorvikProgram::run() {
    std::string journey;
    // An unreadable journey returns 2 before anything is changed; a failing prepare returns 1.
    if (_settings.hasJourney() && !readJourney(journey)) {
        return 2;
    }
    // Both are saved before prepare can change them, so the failure path and the normal end can
    // put them back.
    platform::HostMap previousHosts = platform::HostMap::current();
    std::string previousSystemVersion = platform::Device::currentDevice()->systemVersion();
    if (!prepare()) {
        platform::HostMap::setCurrent(previousHosts);
        platform::Device::currentDevice()->setSystemVersion(previousSystemVersion);
        return 1;
    }
    // This is set before launch, whose settle waits idleWait seconds.
    JourneyInterpreter::idleWait = _settings.idleWait;
    launch();

    // The clock catches up before each command.
    JourneyInterpreter interpreter(_output, [this] { _clock.catchUp(); });
    int status = 0;
    if (_settings.dump) {
        _output << platform::ScreenText::describe() << std::flush;
    }
    if (_settings.hasJourney()) {
        status = followJourney(journey, interpreter);
    }
    // A front end runs only after a journey succeeded or when there was none. With no journey and
    // no dump the reader terminal runs; a dump alone ends the program after printing.
    if (_frontEnd && status == 0) {
        FrontEndContext context{
            interpreter,
            _clock,
            _settings,
            _output,
            _errors,
            [this](bool reachable) { return setNetworkReachable(reachable); },
            [this](const std::string& route, const std::string& fault) { return setFault(route, fault); },
            [this] { return clearAddedFaults(); },
            [this] { return faultsInForce(); },
            [this] { return faultRoutes(); },
            [this] { return relaunchOnFreshHome(); }};
        status = _frontEnd(context);
    } else if (!_settings.hasJourney() && !_settings.dump) {
        ReaderTerminal(interpreter, _input, _output).run();
    }
    // The application is terminated while the newsroom still serves, then the newsroom, the fresh
    // homes and the phone setup go in turn.
    terminate();
    _newsroom.reset();
    removeFreshHomes();
    _phone.reset();
    platform::HostMap::setCurrent(previousHosts);
    platform::Device::currentDevice()->setSystemVersion(previousSystemVersion);
    return status;
}

bool MorvikProgram::prepare() {
    // An empty home setting keeps the current Home path.
    if (!_settings.home.empty()) {
        platform::Home::setPath(_settings.home);
    }
    // Defaults are reset once the home is chosen, as relaunchOnFreshHome does too.
    platform::UserDefaults::resetStandardUserDefaults();
    _phone = std::make_unique<PhoneSetup>();
    // apply answers with a problem text; the program then stops before any newsroom is started.
    if (auto problem = _phone->apply(_settings)) {
        _errors << "vela-morvik: " << *problem << "\n";
        return false;
    }
    // Without a newsroom address, an embedded newsroom serves data from the given folder, or from
    // newsroomDataFolder inside the home. With an address, --fault is refused.
    if (_settings.newsroomURL.empty()) {
        std::string data = _settings.newsroomData.empty()
                               ? platform::FileManager::join(platform::Home::path(), newsroomDataFolder)
                               : _settings.newsroomData;
        _newsroom = std::make_unique<EmbeddedNewsroom>(EmbeddedNewsroom::locateContent(), data);
        if (!_newsroom->start()) {
            _errors << "vela-morvik: the newsroom cannot listen on a loopback port\n";
            return false;
        }
        if (!applyFaults()) {
            return false;
        }
    } else if (!_settings.faults.empty()) {
        _errors << "vela-morvik: --fault is for the newsroom inside the program; a running vela-newsroom "
                   "takes its faults at /_newsroom/fault\n";
        return false;
    } else if (!DeploymentHosts::mapToNewsroomAt(_settings.newsroomURL)) {
        _errors << "vela-morvik: \"" << _settings.newsroomURL << "\" is no newsroom address (http://HOST:PORT)\n";
        return false;
    }
    XMLContentsLoader::install();
    if (!_settings.systemVersion.empty()) {
        platform::Device::currentDevice()->setSystemVersion(_settings.systemVersion);
    }
    return true;
}

// "ROUTE=FAULT", split at the last "=" (a route's query may hold one).
bool MorvikProgram::applyFaults() {
    for (const std::string& text : _settings.faults) {
        std::size_t equals = text.rfind('=');
        std::optional<newsroom::Fault> fault = equals == std::string::npos
                                                   ? std::nullopt
                                                   : newsroom::Fault::parse(text.substr(equals + 1));
        if (!fault) {
            _errors << "vela-morvik: \"" << text
                    << "\" is no fault (ROUTE=FAULT with down, slow:MS, 500, cut-off, garbage, no-last-modified)\n";
            return false;
        }
        _newsroom->newsroom().setFault(newsroom::Route::parse(text.substr(0, equals)), *fault);
    }
    // These texts were stored by setFault after their fault part parsed, and they are applied
    // after the command-line ones.
    for (const std::string& text : _addedFaults) {
        std::size_t equals = text.rfind('=');
        _newsroom->newsroom().setFault(newsroom::Route::parse(text.substr(0, equals)),
                                       *newsroom::Fault::parse(text.substr(equals + 1)));
    }
    return true;
}

std::optional<std::string> MorvikProgram::setFault(const std::string& route, const std::string& fault) {
    if (!_newsroom) {
        return "faults are for the newsroom inside the program; a running vela-newsroom takes them at "
               "/_newsroom/fault";
    }
    // A route is refused when empty, longer than 300 characters, or holding a space, tab or line
    // break.
    if (route.empty() || route.size() > longestFaultRoute || route.find_first_of(" \n\r\t") != std::string::npos) {
        return "a fault's route is \"*\", \"HOST/*\" or \"HOST/PATH\" (at most " + std::to_string(longestFaultRoute) +
               " characters, no spaces)";
    }
    auto parsed = newsroom::Fault::parse(fault);
    if (!parsed) {
        return "\"" + fault +
               "\" is no fault (down, slow:MS, 500, cut-off, truncated, garbage, no-last-modified, "
               "held, redirect-loop, endless, wrong-kind, none)";
    }
    // With 100 faults already added, the next is refused until they are cleared.
    if (_addedFaults.size() >= mostAddedFaults) {
        return "at most " + std::to_string(mostAddedFaults) + " faults can be set; clear them first";
    }
    // The text is kept even with the network off; it then reaches the newsroom only when
    // setNetworkReachable(true) reapplies the stored faults.
    _addedFaults.push_back(route + "=" + fault);
    if (_networkReachable) {
        _newsroom->newsroom().setFault(newsroom::Route::parse(route), *parsed);
    }
    return std::nullopt;
}

// Every fault goes, those given on the command line too.
bool MorvikProgram::clearAddedFaults() {
    if (!_newsroom) {
        return false;
    }
    _addedFaults.clear();
    // Command-line faults are dropped too. Reapplying then leaves no fault with the network on, or
    // only the down fault with it off.
    _settings.faults.clear();
    return setNetworkReachable(_networkReachable);
}

// What the newsroom holds, however the fault came there (the command line, the
// panel, its own control address); with the network off, what comes back with it.
std::vector<std::string> MorvikProgram::faultsInForce() const {
    std::vector<std::string> faults;
    // With no embedded newsroom or the network off, the stored texts are listed, command-line ones
    // first.
    if (!_newsroom || !_networkReachable) {
        faults = _settings.faults;
        faults.insert(faults.end(), _addedFaults.begin(), _addedFaults.end());
        return faults;
    }
    // With the network on, the faults are read back from the newsroom as "route=name", including
    // any set on the newsroom directly.
    for (const auto& [route, fault] : _newsroom->newsroom().faults()) {
        faults.push_back(route.text() + "=" + fault.name());
    }
    return faults;
}

std::vector<std::string> MorvikProgram::faultRoutes() const {
    std::vector<std::string> routes{"*"};
    if (!_newsroom) {
        return routes;
    }
    std::set<std::string> asked;
    for (const auto& request : _newsroom->newsroom().requests()) {
        // Control requests under "/_newsroom/" are left out, and once 200 distinct routes are
        // gathered, later requests add nothing.
        if (asked.size() < mostOfferedRoutes && request.path.rfind("/_newsroom/", 0) != 0) {
            asked.insert(request.host + request.path);
        }
    }
    for (const auto& host : _newsroom->newsroom().hostNames()) {
        routes.push_back(host + "/*");
    }
    routes.insert(routes.end(), asked.begin(), asked.end());
    return routes;
}

bool MorvikProgram::setNetworkReachable(bool reachable) {
    if (!_newsroom) {
        return false;
    }
    _networkReachable = reachable;
    if (reachable) {
        // Clearing first and reapplying the stored texts drops any fault set on the newsroom by
        // other means.
        _newsroom->newsroom().clearFaults();
        return applyFaults();
    }
    // Going offline adds a down fault on a default Route, and the stored texts stay so they can
    // come back with the network.
    _newsroom->newsroom().setFault(newsroom::Route{}, newsroom::Fault::down());
    return true;
}

std::optional<std::string> MorvikProgram::relaunchOnFreshHome() {
    std::error_code failure;
    // mkdtemp replaces the trailing XXXXXX in name's own buffer with the folder it makes.
    std::filesystem::path pattern = std::filesystem::temp_directory_path(failure) / "vela-morvik-home-XXXXXX";
    std::string name = pattern.string();
    if (failure || !mkdtemp(name.data())) {
        return "no fresh home can be made in the temporary folder";
    }
    // The folder is recorded before the relaunch, so removeFreshHomes deletes it when run ends.
    _freshHomes.push_back(name);
    // The application is terminated before the home changes and launched only after the defaults
    // are reset for the new home.
    terminate();
    platform::Home::setPath(name);
    platform::UserDefaults::resetStandardUserDefaults();
    launch();
    return std::nullopt;
}

void MorvikProgram::removeFreshHomes() {
    for (const std::string& home : _freshHomes) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
    _freshHomes.clear();
}

void MorvikProgram::launch() {
    // The calling thread becomes the main run loop's before the clock starts and the application
    // launches; settle then waits for idle.
    platform::RunLoop::main().adoptCurrentThread();
    _clock.start();
    VelaNavigationBarDrawing::install();
    _delegate = std::make_shared<velaMorvikAppDelegate>();
    platform::Application::sharedApplication()->launch(_delegate);
    JourneyInterpreter::settle();
}

bool MorvikProgram::readJourney(std::string& journey) {
    // Expressions come first, each on its own line, then the script's text; both can be given.
    for (const auto& expression : _settings.expressions) {
        journey += expression + "\n";
    }
    if (!_settings.scriptPath.empty()) {
        std::ifstream script(_settings.scriptPath);
        if (!script) {
            _errors << "vela-morvik: cannot read the journey \"" << _settings.scriptPath << "\"\n";
            return false;
        }
        std::ostringstream text;
        text << script.rdbuf();
        journey += text.str();
    }
    return true;
}

int MorvikProgram::followJourney(const std::string& journey, JourneyInterpreter& interpreter) {
    for (const auto& command : JourneyCommand::parseJourney(journey)) {
        JourneyInterpreter::Outcome outcome = interpreter.perform(command);
        // Messages are printed even for commands that were done. A command not done ends the
        // journey with 1, and quit ends it with 0.
        if (!outcome.message.empty()) {
            _errors << "vela-morvik: " << command.text() << ": " << outcome.message << "\n";
        }
        if (!outcome.done) {
            return 1;
        }
        if (outcome.quit) {
            break;
        }
    }
    return 0;
}

void MorvikProgram::terminate() {
    auto application = platform::Application::sharedApplication();
    application->terminate();
    // The application gets up to 10 seconds of main loop to finish terminating before reset.
    JourneyInterpreter::settle(10);
    application->reset();
    // What the application showed goes with it, alerts too.
    platform::PresentedAlerts::clear();
    _delegate.reset();
    GANTracker::sharedTracker()->stopTracker();
    VelaNavigationBarDrawing::uninstall();
    // The clock is stopped last, after the application and tracker have stopped.
    _clock.stop();
}
