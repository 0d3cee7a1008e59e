/*
 * Asks a server with a HEAD request when a document last changed and turns the Last-Modified
 * header into whole seconds since 1970; any failure along the way yields unknownServerTime.
 */
#include "helpers/GXCache/ServerTimestamp.h"

#include <cmath>
#include <optional>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLRequest.h"

std::int64_t ServerTimestamp::secondsSince1970(const std::string& address) {
    if (address.empty()) {
        return unknownServerTime;
    }
    platform::URLRequest request(address, timestampRequestTimeout);
    request.setHTTPMethod("HEAD");
    platform::URLConnection::Result answer = platform::URLConnection::sendSynchronousRequest(request);
    // An error page's date says nothing about the document.
    if (!answer.succeeded()) {
        return unknownServerTime;
    }
    std::string lastModified = answer.response->valueForHTTPHeaderField("Last-Modified");
    if (lastModified.empty()) {
        return unknownServerTime;
    }
    std::optional<platform::Date> date = dateFromLastModified(lastModified);
    if (!date) {
        return unknownServerTime;
    }
    // floor rounds toward earlier times, so 100.7 becomes 100.
    return static_cast<std::int64_t>(std::floor(date->timeIntervalSince1970()));
}

std::optional<platform::Date> ServerTimestamp::dateFromLastModified(std::string_view text) {
    // The pattern reads a day name, day, month abbreviation, year, 24-hour time and zone name, as
    // in the header's example.
    const platform::DateFormatter formatter("EEE, dd LLL yyyy HH:mm:ss zzz");
    return formatter.dateFromString(text);
}
