/*
 * Drives the single shared Application through its life-cycle states and tells the delegate, then
 * the default notification center, of each change. launch installs the delegate and sets Inactive,
 * then becomeActive makes it Active; resignActive, enterBackground and enterForeground move among
 * Active, Inactive and Background, each doing nothing when the current state does not fit. Push
 * registration replays a preset answer on a later run-loop turn, and openURL accepts addresses
 * whose scheme is built in or registered. reset restores every field and is registered with the
 * shared-instance resets.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/EventRecorder.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Outbox.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/foundation/SharedInstances.h"

namespace platform {

namespace {
// Compared after lowercasing, so "HTTP:" matches as well.
const std::set<std::string> alwaysOpenable = {"http", "https", "mailto", "itms", "itms-apps"};

// Returns the lowercased text before the first colon, or an empty string when there is no colon,
// the colon comes first, or a character is not a letter, digit, '+', '-' or '.': "Mailto:a@b"
// gives "mailto", "a b:c" gives "".
std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) {
        return "";
    }
    std::string scheme = url.substr(0, colon);
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return "";
        }
    }
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}
}  // namespace

std::shared_ptr<Application> Application::sharedApplication() {
    // Created once on first call and never replaced; reset clears its fields instead.
    static auto application = std::make_shared<Application>();
    return application;
}

void Application::post(const char* name) {
    // Every notification carries the application as its object.
    NotificationCenter::defaultCenter().postNotificationName(name, sharedAs<Application>());
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const Value& launchOptions) {
    MainThread::check("Application::launch");
    _delegate = std::move(delegate);
    _launched = true;
    // Setting Inactive first lets becomeActive pass its guard, so the delegate hears
    // didFinishLaunching before didBecomeActive whatever launch answers.
    _state = ApplicationState::Inactive;
    // The local copy keeps the delegate alive even if it replaces itself with setDelegate during
    // the call.
    auto keep = _delegate;
    bool launched = keep ? keep->didFinishLaunchingWithOptions(*this, launchOptions) : true;
    post(DidFinishLaunchingNotification);
    becomeActive();
    return launched;
}

void Application::run(std::shared_ptr<ApplicationDelegate> delegate, const Value& launchOptions,
                      const std::function<bool()>& finished) {
    RunLoop::main().adoptCurrentThread();
    launch(std::move(delegate), launchOptions);
    // finished is asked before every turn, the first included, so an answer of true straight away
    // gives a launch and an immediate terminate.
    while (!finished()) {
        RunLoop::main().runOnce(0.05);
    }
    terminate();
}

void Application::resignActive() {
    MainThread::check("Application::resignActive");
    // Only Active moves to Inactive; calling this while Inactive or in Background sends nothing.
    if (_state != ApplicationState::Active) {
        return;
    }
    _state = ApplicationState::Inactive;
    if (auto keep = _delegate) {
        keep->applicationWillResignActive(*this);
    }
    post(WillResignActiveNotification);
}

void Application::enterBackground() {
    MainThread::check("Application::enterBackground");
    if (_state == ApplicationState::Background) {
        return;
    }
    // From Active this sends willResignActive before didEnterBackground; from Inactive it does
    // nothing.
    resignActive();
    _state = ApplicationState::Background;
    if (auto keep = _delegate) {
        keep->applicationDidEnterBackground(*this);
    }
    post(DidEnterBackgroundNotification);
}

void Application::enterForeground() {
    MainThread::check("Application::enterForeground");
    if (_state != ApplicationState::Background) {
        return;
    }
    // Passing through Inactive lets the final becomeActive pass its guard and send
    // didBecomeActive.
    _state = ApplicationState::Inactive;
    if (auto keep = _delegate) {
        keep->applicationWillEnterForeground(*this);
    }
    post(WillEnterForegroundNotification);
    becomeActive();
}

void Application::becomeActive() {
    MainThread::check("Application::becomeActive");
    if (_state != ApplicationState::Inactive) {
        return;
    }
    _state = ApplicationState::Active;
    if (auto keep = _delegate) {
        keep->applicationDidBecomeActive(*this);
    }
    post(DidBecomeActiveNotification);
}

void Application::terminate() {
    MainThread::check("Application::terminate");
    // Neither the state nor the launched flag changes, so a second call sends the callback and
    // notification again.
    if (auto keep = _delegate) {
        keep->applicationWillTerminate(*this);
    }
    post(WillTerminateNotification);
}

void Application::receiveMemoryWarning() {
    MainThread::check("Application::receiveMemoryWarning");
    if (auto keep = _delegate) {
        keep->applicationDidReceiveMemoryWarning(*this);
    }
    post(DidReceiveMemoryWarningNotification);
    // Screens hear the warning after the delegate and the notification observers.
    for (const auto& controller : ViewController::allViewControllers()) {
        controller->didReceiveMemoryWarning();
    }
}

void Application::receiveRemoteNotification(const Value& userInfo) {
    MainThread::check("Application::receiveRemoteNotification");
    if (auto keep = _delegate) {
        // Only the delegate hears this; no notification is posted.
        keep->didReceiveRemoteNotification(*this, userInfo);
    }
}

void Application::receiveLocalNotification(const Value& notification) {
    MainThread::check("Application::receiveLocalNotification");
    if (auto keep = _delegate) {
        keep->didReceiveLocalNotification(*this, notification);
    }
}

void Application::registerForRemoteNotificationTypes(int types) {
    _remoteNotificationTypes = types;
    // The types are stored regardless; with neither a token nor an error preset, nothing is
    // delivered and the answer is left to a test.
    if (!_registrationToken && _registrationError.empty()) {
        return;
    }
    std::weak_ptr<Application> weak = sharedAs<Application>();
    // The answer is copied now, so changing it before the posted task runs does not alter what is
    // delivered; the weak pointer skips delivery if the application is gone.
    RunLoop::main().post([weak, token = _registrationToken, error = _registrationError] {
        if (auto application = weak.lock()) {
            // A token wins when both a token and an error are set.
            token ? application->deliverDeviceToken(*token) : application->failRemoteNotificationRegistration(error);
        }
    });
}

void Application::setRemoteNotificationRegistrationAnswer(std::optional<Data> token, std::string error) {
    _registrationToken = std::move(token);
    _registrationError = std::move(error);
}

void Application::deliverDeviceToken(const Data& token) {
    if (auto keep = _delegate) {
        keep->didRegisterForRemoteNotificationsWithDeviceToken(*this, token);
    }
}

void Application::failRemoteNotificationRegistration(const std::string& error) {
    if (auto keep = _delegate) {
        keep->didFailToRegisterForRemoteNotificationsWithError(*this, error);
    }
}

bool Application::canOpenURL(const std::string& url) const {
    std::string scheme = schemeOf(url);
    // Lookup uses the lowercased scheme, so a registered scheme matches only when it was
    // registered in lower case.
    return !scheme.empty() && (alwaysOpenable.count(scheme) || _schemes.count(scheme));
}

bool Application::openURL(const std::string& url) {
    MainThread::check("Application::openURL");
    if (!canOpenURL(url)) {
        return false;
    }
    // A mailto address the outbox refuses is neither listed nor recorded.
    if (schemeOf(url) == "mailto" && !Outbox::recordMailtoURL(url)) {
        return false;
    }
    _openedURLs.push_back(url);
    // The full address is recorded, under "mail" for mailto and "opened" for any other scheme.
    EventRecorder::record(schemeOf(url) == "mailto" ? "mail" : "opened", url);
    return true;
}

std::vector<std::shared_ptr<Window>> Application::windows() const { return Window::windows(); }

std::shared_ptr<Window> Application::windowShowing(const std::shared_ptr<ViewController>& controller) const {
    for (const auto& window : Window::windows()) {
        // The first window reporting the controller as its modal screen wins; none gives null.
        if (window->isShowingModal(controller)) {
            return window;
        }
    }
    return nullptr;
}

void Application::reset() {
    // Releases the delegate and clears every stored answer, scheme and opened address without
    // sending callbacks or notifications.
    _delegate.reset();
    _launched = false;
    _state = ApplicationState::Inactive;
    _remoteNotificationTypes = 0;
    _registrationToken.reset();
    _registrationError.clear();
    _networkActivityIndicatorVisible = false;
    _statusBarStyle = StatusBarStyle::Default;
    _statusBarHidden = false;
    _badgeNumber = 0;
    _idleTimerDisabled = false;
    _schemes.clear();
    _openedURLs.clear();
    _keyWindow.reset();
}

namespace {
// Runs during static initialization; the flag only holds the registration's result.
[[maybe_unused]] const bool resetRegistered = SharedInstances::registerReset(
    "Application", SharedInstances::Stage::application, [] { Application::sharedApplication()->reset(); });
}  // namespace

}  // namespace platform
