#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace platform {

// A time zone, named as the time zone database names it ("Europe/Oslo",
// "UTC") or by a fixed offset from GMT ("GMT+02:00").
//
// The device's time zone (defaultTimeZone) is the system's (the TZ variable,
// else the system setting) until something sets another: tests set it to
// make local times predictable.
class TimeZone {
public:
    // "Europe/Oslo", "UTC", "GMT", and offsets written "GMT+2", "UTC+2",
    // "UTC-05:30" or "GMT+0200". Nothing for a name that is not known.
    static std::optional<TimeZone> named(std::string_view name);
    static TimeZone forSecondsFromGMT(int seconds);
    static TimeZone gmt();

    static TimeZone systemTimeZone();
    static TimeZone defaultTimeZone();
    static void setDefaultTimeZone(const TimeZone& zone);
    static bool setDefault(std::string_view name);  // false (and no change) for an unknown name
    static void resetDefaultTimeZone();             // back to the system's

    const std::string& name() const { return _name; }
    int secondsFromGMT(Date date) const;
    int secondsFromGMT() const;  // now

    bool operator==(const TimeZone& other) const { return _name == other._name; }

private:
    explicit TimeZone(std::string name) : _name(std::move(name)) {}
    std::string _name;
};

}  // namespace platform
