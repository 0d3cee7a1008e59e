#pragma once

#include <compare>

namespace platform {

// A point in time: seconds since 1970-01-01 00:00:00 UTC, with fractions.
class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(double secondsSince1970) : _seconds(secondsSince1970) {}

    static Date now();  // the platform clock (settable in tests)
    static constexpr Date withTimeIntervalSince1970(double seconds) { return Date(seconds); }
    // Property lists count dates from 2001-01-01 00:00:00 UTC.
    static constexpr double referenceDateOffset = 978307200.0;
    static constexpr Date withTimeIntervalSinceReferenceDate(double seconds) {
        return Date(seconds + referenceDateOffset);
    }

    constexpr double timeIntervalSince1970() const { return _seconds; }
    constexpr double timeIntervalSinceReferenceDate() const { return _seconds - referenceDateOffset; }
    constexpr double timeIntervalSinceDate(Date other) const { return _seconds - other._seconds; }
    double timeIntervalSinceNow() const;
    constexpr Date addingTimeInterval(double seconds) const { return Date(_seconds + seconds); }

    constexpr auto operator<=>(const Date&) const = default;

private:
    double _seconds = 0;
};

}  // namespace platform
