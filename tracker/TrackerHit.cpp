/*
 * Builds hits and turns them into the collector's query text. The two factories fill only the
 * fields their type uses and leave the rest at their defaults. queryString gathers name and value
 * pairs in a fixed order, with the type's own fields between "type" and "time", then escapes each
 * value through percentEscaped and joins the pairs with "&".
 */
#include "tracker/TrackerHit.h"

#include <cstdio>
#include <utility>
#include <vector>

TrackerHit TrackerHit::pageview(std::string account, std::string path, platform::Date time) {
    TrackerHit hit;
    hit.account = std::move(account);
    hit.type = Type::Pageview;
    hit.path = std::move(path);
    hit.time = time;
    return hit;
}

TrackerHit TrackerHit::event(std::string account, std::string category, std::string action, std::string label,
                             std::int64_t value, platform::Date time) {
    TrackerHit hit;
    hit.account = std::move(account);
    hit.type = Type::Event;
    hit.category = std::move(category);
    hit.action = std::move(action);
    hit.label = std::move(label);
    hit.value = value;
    hit.time = time;
    return hit;
}

std::string TrackerHit::typeName(Type type) { return type == Type::Event ? "event" : "pageview"; }

std::string TrackerHit::percentEscaped(const std::string& text) {
    static const char hexDigits[] = "0123456789ABCDEF";
    std::string escaped;
    // Reading each byte as unsigned char keeps UTF-8 bytes above 127 positive, so c >> 4 and c &
    // 0x0F both index 0 to 15. For example, "é" (0xC3 0xA9) becomes "%C3%A9" and a space becomes
    // "%20".
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += hexDigits[c >> 4];
            escaped += hexDigits[c & 0x0F];
        }
    }
    return escaped;
}

std::string TrackerHit::queryString() const {
    char seconds[64];
    // Keeps milliseconds. A time of 1346752800.25 seconds prints as "1346752800.250".
    std::snprintf(seconds, sizeof seconds, "%.3f", time.timeIntervalSince1970());
    std::vector<std::pair<std::string, std::string>> fields = {
        {"account", account}, {"hit", hitId}, {"type", typeName(type)}};
    if (type == Type::Pageview) {
        fields.emplace_back("path", path);
    } else {
        fields.emplace_back("category", category);
        fields.emplace_back("action", action);
        fields.emplace_back("label", label);
        fields.emplace_back("value", std::to_string(value));
    }
    fields.emplace_back("time", seconds);

    std::string query;
    for (const auto& [name, value] : fields) {
        // Only the values are escaped; the names are fixed words that need none. The first pair
        // gets no leading "&".
        query += (query.empty() ? "" : "&") + name + "=" + percentEscaped(value);
    }
    return query;
}
