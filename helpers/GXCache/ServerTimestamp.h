#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

// The server's modification time of a document: the "Last-Modified" of a
// HEAD request, asked with a short time-out so that a screen deciding
// between its stored copy and the network never waits long.
class ServerTimestamp {
public:
    // What is answered when the time cannot be read: later than any stored
    // time, so the stored copy counts as expired.
    static constexpr std::int64_t unknownServerTime = 2147483647;
    static constexpr double timestampRequestTimeout = 1.5;

    // Whole seconds since 1970, or unknownServerTime (no address, no answer,
    // an error status, no header, a date that cannot be read).
    static std::int64_t secondsSince1970(const std::string& address);

    // A "Last-Modified" value ("Tue, 04 Sep 2012 10:00:00 GMT"); none when it
    // cannot be read.
    static std::optional<platform::Date> dateFromLastModified(std::string_view text);
};
