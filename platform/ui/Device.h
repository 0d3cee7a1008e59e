#pragma once

#include <memory>
#include <string>

#include "platform/ui/Object.h"

namespace platform {

enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

// The device the application runs on. Tests set what the platform would
// report: model, system version, orientation, multitasking.
class Device : public Object {
public:
    static std::shared_ptr<Device> currentDevice();

    static constexpr const char* OrientationDidChangeNotification = "DeviceOrientationDidChangeNotification";

    const std::string& model() const { return _model; }  // "iPhone" or "iPod touch"
    void setModel(const std::string& model) { _model = model; }
    const std::string& localizedModel() const { return _model; }
    const std::string& name() const { return _name; }
    void setName(const std::string& name) { _name = name; }
    std::string systemName() const { return "iPhone OS"; }
    const std::string& systemVersion() const { return _systemVersion; }
    void setSystemVersion(const std::string& version) { _systemVersion = version; }

    bool isMultitaskingSupported() const { return _multitaskingSupported; }
    void setMultitaskingSupported(bool supported) { _multitaskingSupported = supported; }

    DeviceOrientation orientation() const { return _orientation; }
    // The device was turned: orientation-change notifications go out while
    // they are being generated.
    void setOrientation(DeviceOrientation orientation);
    void beginGeneratingDeviceOrientationNotifications() { ++_orientationNotificationRequests; }
    void endGeneratingDeviceOrientationNotifications();
    bool isGeneratingDeviceOrientationNotifications() const { return _orientationNotificationRequests > 0; }

    void reset();  // an upright iPhone on system 5.1 with multitasking

private:
    std::string _model = "iPhone";
    std::string _name = "iPhone";
    std::string _systemVersion = "5.1";
    bool _multitaskingSupported = true;
    DeviceOrientation _orientation = DeviceOrientation::Portrait;
    int _orientationNotificationRequests = 0;
};

}  // namespace platform
