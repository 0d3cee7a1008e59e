#pragma once

#include <optional>

#include "platform/ui/Error.h"
#include "platform/ui/Location.h"

namespace platform {

class LocationManager;

// Hears position fixes and failures, on the main thread.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void didUpdateToLocation(LocationManager& manager, const Location& newLocation,
                                     const std::optional<Location>& oldLocation) {}
    virtual void didFailWithError(LocationManager& manager, const Error& error) {}
};

}  // namespace platform
