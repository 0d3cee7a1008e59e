#include "app/src/MorvikProgram.h"

#include <fstream>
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
#include "platform/ui/ScreenText.h"
#include "tracker/GANTracker.h"

MorvikProgram::MorvikProgram(ProgramSettings settings, std::istream& input, std::ostream& output, std::ostream& errors)
    : _settings(std::move(settings)), _input(input), _output(output), _errors(errors) {}

MorvikProgram::~MorvikProgram() = default;

int MorvikProgram::run() {
    std::string journey;
    if (_settings.hasJourney() && !readJourney(journey)) {
        return 2;
    }
    platform::HostMap previousHosts = platform::HostMap::current();
    std::string previousSystemVersion = platform::Device::currentDevice()->systemVersion();
    if (!prepare()) {
        platform::HostMap::setCurrent(previousHosts);
        platform::Device::currentDevice()->setSystemVersion(previousSystemVersion);
        return 1;
    }
    launch();

    JourneyInterpreter interpreter(_output, [this] { _clock.catchUp(); });
    int status = 0;
    if (_settings.dump) {
        _output << platform::ScreenText::describe() << std::flush;
    }
    if (_settings.hasJourney()) {
        status = followJourney(journey, interpreter);
    }
    if (_frontEnd && status == 0) {
        FrontEndContext context{interpreter, _clock,
                                _settings,   _output,
                                _errors,     [this](bool reachable) { return setNetworkReachable(reachable); }};
        status = _frontEnd(context);
    } else if (!_settings.hasJourney() && !_settings.dump) {
        ReaderTerminal(interpreter, _input, _output).run();
    }
    terminate();
    _newsroom.reset();
    _phone.reset();
    platform::HostMap::setCurrent(previousHosts);
    platform::Device::currentDevice()->setSystemVersion(previousSystemVersion);
    return status;
}

bool MorvikProgram::prepare() {
    if (!_settings.home.empty()) {
        platform::Home::setPath(_settings.home);
    }
    platform::UserDefaults::resetStandardUserDefaults();
    _phone = std::make_unique<PhoneSetup>();
    if (auto problem = _phone->apply(_settings)) {
        _errors << "vela-morvik: " << *problem << "\n";
        return false;
    }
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
    return true;
}

bool MorvikProgram::setNetworkReachable(bool reachable) {
    if (!_newsroom) {
        return false;
    }
    if (reachable) {
        _newsroom->newsroom().clearFaults();
        return applyFaults();
    }
    _newsroom->newsroom().setFault(newsroom::Route{}, newsroom::Fault::down());
    return true;
}

void MorvikProgram::launch() {
    platform::RunLoop::main().adoptCurrentThread();
    _clock.start();
    VelaNavigationBarDrawing::install();
    _delegate = std::make_shared<velaMorvikAppDelegate>();
    platform::Application::sharedApplication()->launch(_delegate);
    JourneyInterpreter::settle();
}

bool MorvikProgram::readJourney(std::string& journey) {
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
    JourneyInterpreter::settle(10);
    application->reset();
    _delegate.reset();
    GANTracker::sharedTracker()->stopTracker();
    VelaNavigationBarDrawing::uninstall();
    _clock.stop();
}
