#pragma once

#include <string>

// The device's system version compared as numbers, part by part ("5.0" is
// later than "4.3.5", "10.0" later than "9.1").
class SystemVersion {
public:
    // Negative, 0 or positive as `version` is earlier, equal or later than `other`.
    static int compare(const std::string& version, const std::string& other);
    // Whether the current device's system is `version` or later.
    static bool isAtLeast(const std::string& version);
};
