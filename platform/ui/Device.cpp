/*
 * Implements the shared device object: one lazily created instance, orientation changes that post
 * a notification only while at least one caller has asked for them, and a reset to defaults
 * registered with SharedInstances.
 */
#include "platform/ui/Device.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/MainThread.h"
#include "platform/foundation/SharedInstances.h"

namespace platform {

std::shared_ptr<Device> Device::currentDevice() {
    // Created on first call; a function-local static is initialised only once, even when called
    // from several threads.
    static auto device = std::make_shared<Device>();
    return device;
}

void Device::setOrientation(DeviceOrientation orientation) {
    MainThread::check("Device::setOrientation");
    // Setting the current orientation again changes nothing and posts nothing.
    if (orientation == _orientation) {
        return;
    }
    _orientation = orientation;
    if (isGeneratingDeviceOrientationNotifications()) {
        NotificationCenter::defaultCenter().postNotificationName(OrientationDidChangeNotification, sharedAs<Device>());
    }
}

void Device::endGeneratingDeviceOrientationNotifications() {
    // The request count never drops below zero, so extra end calls are ignored; two begin calls
    // need two end calls.
    if (_orientationNotificationRequests > 0) {
        --_orientationNotificationRequests;
    }
}

void Device::reset() {
    _model = "iPhone";
    _name = "iPhone";
    _systemVersion = "5.1";
    _multitaskingSupported = true;
    _orientation = DeviceOrientation::Portrait;
    _orientationNotificationRequests = 0;
}

namespace {
// Runs when this file's statics are initialised; the flag exists only to force the registration
// call.
[[maybe_unused]] const bool resetRegistered = SharedInstances::registerReset("Device", SharedInstances::Stage::hardware,
                                                                             [] { Device::currentDevice()->reset(); });
}  // namespace

}  // namespace platform
