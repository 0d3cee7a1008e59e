#pragma once

#include "platform/foundation/Date.h"

namespace platform {

// A position fix: where, how exactly (metres; negative when unknown) and when.
struct Location {
    double latitude = 0;
    double longitude = 0;
    double horizontalAccuracy = -1;
    Date timestamp;

    bool operator==(const Location&) const = default;
};

}  // namespace platform
