#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Date.h"

// One page view or event as the tracker stores and sends it.
struct TrackerHit {
    enum class Type { Pageview, Event };

    std::int64_t number = 0;  // its place in the store, oldest first
    std::string hitId;        // unique across stores; the collector keeps a hit once
    std::string account;
    Type type = Type::Pageview;
    std::string path;
    std::string category;
    std::string action;
    std::string label;
    std::int64_t value = 0;
    platform::Date time;  // when it was tracked

    static TrackerHit pageview(std::string account, std::string path, platform::Date time);
    static TrackerHit event(std::string account, std::string category, std::string action, std::string label,
                            std::int64_t value, platform::Date time);

    static std::string typeName(Type type);  // "pageview", "event"

    // The hit as the collector's query:
    // "account=UA-1&hit=…&type=pageview&path=%2Fsplash&time=1346752800.250",
    // every value percent-escaped as UTF-8.
    std::string queryString() const;

    // Escapes every byte except letters, digits and "-._~".
    static std::string percentEscaped(const std::string& text);

    bool operator==(const TrackerHit&) const = default;
};
