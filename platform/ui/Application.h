#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/Object.h"

namespace platform {

class ApplicationDelegate;
class ViewController;
class Window;

enum class ApplicationState { Active, Inactive, Background };
enum class StatusBarStyle { Default, BlackTranslucent, BlackOpaque };

// The running application: its delegate and life cycle, the key window, the
// status bar and network activity indicator, and opening addresses in other
// applications. The life-cycle operations are what the system does (tests call
// them through Interaction); each tells the delegate and posts the matching
// notification.
class Application : public Object {
public:
    static std::shared_ptr<Application> sharedApplication();

    static constexpr const char* DidFinishLaunchingNotification = "ApplicationDidFinishLaunchingNotification";
    static constexpr const char* WillResignActiveNotification = "ApplicationWillResignActiveNotification";
    static constexpr const char* DidEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
    static constexpr const char* WillEnterForegroundNotification = "ApplicationWillEnterForegroundNotification";
    static constexpr const char* DidBecomeActiveNotification = "ApplicationDidBecomeActiveNotification";
    static constexpr const char* WillTerminateNotification = "ApplicationWillTerminateNotification";
    static constexpr const char* DidReceiveMemoryWarningNotification = "ApplicationDidReceiveMemoryWarningNotification";
    // Launch options: the push payload the application was opened from.
    static constexpr const char* LaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";

    // The delegate is owned by the application, as the program hands it over.
    std::shared_ptr<ApplicationDelegate> delegate() const { return _delegate; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { _delegate = std::move(delegate); }

    // The program's main loop: launches with the delegate, turns the main run
    // loop until `finished` answers true, then terminates.
    void run(std::shared_ptr<ApplicationDelegate> delegate, const Value& launchOptions,
             const std::function<bool()>& finished);

    // Life cycle.
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, const Value& launchOptions = {});
    void resignActive();          // will resign active
    void enterBackground();       // (will resign active,) did enter background
    void enterForeground();       // will enter foreground, did become active
    void becomeActive();          // did become active (after an interruption)
    void terminate();             // will terminate
    void receiveMemoryWarning();  // the delegate, the notification, then every screen
    void receiveRemoteNotification(const Value& userInfo);
    void receiveLocalNotification(const Value& notification);
    ApplicationState applicationState() const { return _state; }
    bool isLaunched() const { return _launched; }

    // Push registration: the types asked for are remembered; the system's answer
    // is delivered with deliverDeviceToken or failRemoteNotificationRegistration,
    // by a test, or on the next turn of the run loop when an answer was set
    // with setRemoteNotificationRegistrationAnswer (a token, else the error).
    // A token's text form is its Value's description: "<a1b2c3d4 e5f6…>".
    void registerForRemoteNotificationTypes(int types);
    void setRemoteNotificationRegistrationAnswer(std::optional<Data> token, std::string error = {});
    int registeredRemoteNotificationTypes() const { return _remoteNotificationTypes; }
    void deliverDeviceToken(const Data& token);
    void failRemoteNotificationRegistration(const std::string& error);
    static constexpr int RemoteNotificationTypeBadge = 1;
    static constexpr int RemoteNotificationTypeSound = 2;
    static constexpr int RemoteNotificationTypeAlert = 4;

    bool isNetworkActivityIndicatorVisible() const { return _networkActivityIndicatorVisible; }
    void setNetworkActivityIndicatorVisible(bool visible) { _networkActivityIndicatorVisible = visible; }
    StatusBarStyle statusBarStyle() const { return _statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false) { _statusBarStyle = style; }
    bool isStatusBarHidden() const { return _statusBarHidden; }
    void setStatusBarHidden(bool hidden, bool animated = false) { _statusBarHidden = hidden; }
    int applicationIconBadgeNumber() const { return _badgeNumber; }
    void setApplicationIconBadgeNumber(int number) { _badgeNumber = number; }
    bool isIdleTimerDisabled() const { return _idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { _idleTimerDisabled = disabled; }

    // Opening addresses: an address can be opened when an installed application
    // answers its scheme ("http", "https", "mailto" and the store's "itms" and
    // "itms-apps" always; tests install more). Opened addresses are listed. A
    // "mailto:" address is kept in the outbox as a sent mail (Outbox); when it
    // cannot be written it counts as not opened.
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url);
    void registerURLScheme(const std::string& scheme) { _schemes.insert(scheme); }
    void unregisterURLScheme(const std::string& scheme) { _schemes.erase(scheme); }
    const std::vector<std::string>& openedURLs() const { return _openedURLs; }

    std::shared_ptr<Window> keyWindow() const { return _keyWindow.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window) { _keyWindow = window; }
    std::vector<std::shared_ptr<Window>> windows() const;
    // The window that shows `controller` as a modal screen, if any.
    std::shared_ptr<Window> windowShowing(const std::shared_ptr<ViewController>& controller) const;

    // Back to a fresh, unlaunched application (tests).
    void reset();

private:
    void post(const char* name);

    std::shared_ptr<ApplicationDelegate> _delegate;
    bool _launched = false;
    ApplicationState _state = ApplicationState::Inactive;
    int _remoteNotificationTypes = 0;
    std::optional<Data> _registrationToken;
    std::string _registrationError;
    bool _networkActivityIndicatorVisible = false;
    StatusBarStyle _statusBarStyle = StatusBarStyle::Default;
    bool _statusBarHidden = false;
    int _badgeNumber = 0;
    bool _idleTimerDisabled = false;
    std::set<std::string> _schemes;
    std::vector<std::string> _openedURLs;
    std::weak_ptr<Window> _keyWindow;
};

}  // namespace platform
