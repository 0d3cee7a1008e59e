#pragma once

#include <memory>
#include <optional>

#include "platform/ui/Location.h"
#include "platform/ui/LocationManagerDelegate.h"
#include "platform/ui/Object.h"

namespace platform {

// The phone's location service. While a manager updates, its delegate hears
// a fix on the next turn of the run loop and whenever the simulated position
// changes; when the reader has denied the application the position, it hears
// a failure with code 1 (Denied) in "kCLErrorDomain" instead.
//
// The position and the permission are simulated, and settable by tests and
// the program: the device starts in Bergen, with permission given.
class LocationManager : public Object {
public:
    static constexpr double AccuracyBest = -1;
    static constexpr double AccuracyNearestTenMeters = 10;
    static constexpr double AccuracyHundredMeters = 100;
    static constexpr double AccuracyKilometer = 1000;
    static constexpr double AccuracyThreeKilometers = 3000;
    static constexpr double DistanceFilterNone = -1;

    static constexpr const char* ErrorDomain = "kCLErrorDomain";
    static constexpr int LocationUnknownError = 0;
    static constexpr int DeniedError = 1;
    static constexpr int NetworkError = 2;

    enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized };

    LocationManager();
    ~LocationManager() override;

    std::shared_ptr<LocationManagerDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<LocationManagerDelegate>& delegate) { _delegate = delegate; }
    double desiredAccuracy() const { return _desiredAccuracy; }
    void setDesiredAccuracy(double metres) { _desiredAccuracy = metres; }
    double distanceFilter() const { return _distanceFilter; }
    void setDistanceFilter(double metres) { _distanceFilter = metres; }

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return _updating; }
    // The latest fix this manager delivered.
    const std::optional<Location>& location() const { return _location; }

    static bool locationServicesEnabled();
    static AuthorizationStatus authorizationStatus();

    // The simulated world.
    static void setSimulatedPosition(double latitude, double longitude, double accuracy = 10);
    static void setLocationServicesEnabled(bool enabled);
    static void setAuthorizationStatus(AuthorizationStatus status);
    // Hands every updating manager this fix (tests give old fixes this way).
    static void deliverLocation(const Location& location);
    // Every updating manager fails with this code.
    static void failUpdates(int code);
    static void resetSimulation();  // Bergen, permission given, services on

private:
    void deliverNow(const Location& location);
    void failNow(int code);
    void startDelivery();
    bool mayLocate() const;

    std::weak_ptr<LocationManagerDelegate> _delegate;
    double _desiredAccuracy = AccuracyBest;
    double _distanceFilter = DistanceFilterNone;
    bool _updating = false;
    int _generation = 0;  // of start/stop, so that a stopped manager hears nothing posted before
    std::optional<Location> _location;
};

}  // namespace platform
