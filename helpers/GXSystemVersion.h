#pragma once

#include <string>
#include <string_view>

// System version checks ("on 5.0 and later"): version texts are compared
// numerically, run of digits against run of digits, so "10.0" comes after
// "5.1" and "5.0.1" after "5.0".
class GXSystemVersion {
public:
    // Negative, zero or positive as `left` comes before, equals or follows `right`.
    static int compareVersions(std::string_view left, std::string_view right);

    // Whether the device's system version is `version` or later.
    static bool systemVersionIsAtLeast(std::string_view version);
};
