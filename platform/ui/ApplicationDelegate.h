#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

class Application;

// What the application hears of its life: launch, becoming inactive and going
// to the background, coming back, termination, and what the system delivers
// (notifications, the push device token, addresses to open). Every operation
// has a default that does nothing.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunchingWithOptions(Application& application, const Value& launchOptions) { return true; }
    virtual void applicationWillResignActive(Application& application) {}
    virtual void applicationDidEnterBackground(Application& application) {}
    virtual void applicationWillEnterForeground(Application& application) {}
    virtual void applicationDidBecomeActive(Application& application) {}
    virtual void applicationWillTerminate(Application& application) {}
    virtual void applicationDidReceiveMemoryWarning(Application& application) {}

    virtual void didReceiveRemoteNotification(Application& application, const Value& userInfo) {}
    virtual void didReceiveLocalNotification(Application& application, const Value& notification) {}
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application& application, const Data& token) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application& application, const std::string& error) {}
    virtual bool handleOpenURL(Application& application, const std::string& url) { return false; }
    virtual bool openURL(Application& application, const std::string& url, const std::string& sourceApplication,
                         const Value& annotation) {
        return handleOpenURL(application, url);
    }
};

}  // namespace platform
