/*
 * Receives tracker hits sent as GET requests, checks each one against what its type needs, and
 * keeps the latest ones in arrival order to read back in C++ or as JSON. collect() parses outside
 * the lock, then under _mutex uses _hitIds to drop repeated ids and trims _hits from the front
 * beyond keptHits, so the set always holds exactly the ids in the deque. Readers copy through
 * hits(), so filtering and serialising run without holding the lock.
 */
#include "newsroom/src/AnalyticsCollector.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <optional>

#include "newsroom/src/Newsroom.h"

namespace newsroom {

namespace {

// Accepts the text only if all of it parses as a number: "1346752800.250" reads, but "12abc" stops
// early and "" fails, so neither is taken.
template <typename Number>
std::optional<Number> numberFrom(const std::string& text) {
    Number number{};
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || last != end) {
        return std::nullopt;
    }
    return number;
}

Response refused(const std::string& reason) {
    return Response::withBody(reason + "\n", "text/plain; charset=utf-8", 400);
}

// The hit the request carries, or why it is no hit.
std::optional<AnalyticsCollector::Hit> hitFrom(const Request& request, std::string& reason) {
    AnalyticsCollector::Hit hit;
    hit.hitId = request.parameter("hit");
    hit.account = request.parameter("account");
    hit.type = request.parameter("type");
    if (hit.hitId.empty() || hit.account.empty()) {
        reason = "a hit needs an id (hit) and an account";
        return std::nullopt;
    }
    std::optional<double> time = numberFrom<double>(request.parameter("time"));
    // from_chars for double accepts "inf" and "nan", so the finiteness check is what rejects them
    // as times.
    if (!time || !std::isfinite(*time)) {
        reason = "a hit needs its time in seconds since 1970";
        return std::nullopt;
    }
    hit.time = *time;
    if (hit.isPageview()) {
        hit.path = request.parameter("path");
        if (hit.path.empty()) {
            reason = "a page view needs a path";
            return std::nullopt;
        }
        return hit;
    }
    if (hit.isEvent()) {
        hit.category = request.parameter("category");
        hit.action = request.parameter("action");
        hit.label = request.parameter("label");
        // The value must be a whole signed number: "-1" is taken, while "1.5" stops at the dot and
        // the event is refused.
        std::optional<std::int64_t> value = numberFrom<std::int64_t>(request.parameter("value"));
        if (hit.category.empty() || !value) {
            reason = "an event needs a category and a whole number as value";
            return std::nullopt;
        }
        hit.value = *value;
        return hit;
    }
    // Any other type is refused, including an empty or missing one.
    reason = "unknown hit type \"" + hit.type + "\"";
    return std::nullopt;
}

// Only hits that passed hitFrom are stored, so a hit that is not a page view is an event here.
nlohmann::json jsonFor(const AnalyticsCollector::Hit& hit) {
    nlohmann::json entry = {{"hit", hit.hitId}, {"account", hit.account}, {"type", hit.type}, {"time", hit.time}};
    if (hit.isPageview()) {
        entry["path"] = hit.path;
    } else {
        entry["category"] = hit.category;
        entry["action"] = hit.action;
        entry["label"] = hit.label;
        entry["value"] = hit.value;
    }
    return entry;
}

}  // namespace

// Each handler holds the shared pointer, which keeps the collector alive while its routes are
// registered; the returned pointer shares it for the caller's reads.
std::shared_ptr<AnalyticsCollector> AnalyticsCollector::installIn(Newsroom& newsroom) {
    auto collector = std::make_shared<AnalyticsCollector>();
    newsroom.handle("GET", {hostName, collectPath},
                    [collector](const Request& request) { return collector->collect(request); });
    newsroom.handle("GET", {"*", "/_newsroom/analytics"}, [collector](const Request&) {
        return Response::withBody(collector->reportJSON(), "application/json; charset=utf-8");
    });
    newsroom.handle("POST", {"*", "/_newsroom/analytics/clear"}, [collector](const Request&) {
        collector->clear();
        return Response::withBody("ok\n", "text/plain");
    });
    return collector;
}

Response AnalyticsCollector::collect(const Request& request) {
    std::string reason;
    std::optional<Hit> hit = hitFrom(request, reason);
    if (!hit) {
        return refused(reason);
    }
    std::lock_guard lock(_mutex);
    // insert reports false for an id already kept, so a repeated hit is answered "ok" but stored
    // only once.
    if (_hitIds.insert(hit->hitId).second) {
        _hits.push_back(std::move(*hit));
        // Each call adds at most one hit, so dropping the single oldest keeps the deque at
        // keptHits; its id leaves the set, so a later resend of it is kept again.
        if (_hits.size() > keptHits) {
            _hitIds.erase(_hits.front().hitId);
            _hits.pop_front();
        }
    }
    return Response::withBody("ok\n", "text/plain");
}

std::vector<AnalyticsCollector::Hit> AnalyticsCollector::hits() const {
    std::lock_guard lock(_mutex);
    // The copy is made under the lock so callers can iterate without holding it.
    return {_hits.begin(), _hits.end()};
}

std::vector<std::string> AnalyticsCollector::pageviewPaths() const {
    std::vector<std::string> paths;
    for (const Hit& hit : hits()) {
        if (hit.isPageview()) {
            paths.push_back(hit.path);
        }
    }
    return paths;
}

std::vector<AnalyticsCollector::Hit> AnalyticsCollector::events() const {
    std::vector<Hit> events;
    for (const Hit& hit : hits()) {
        if (hit.isEvent()) {
            events.push_back(hit);
        }
    }
    return events;
}

void AnalyticsCollector::clear() {
    std::lock_guard lock(_mutex);
    // The deque and the id set are cleared together so they keep matching.
    _hits.clear();
    _hitIds.clear();
}

std::string AnalyticsCollector::reportJSON() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Hit& hit : hits()) {
        list.push_back(jsonFor(hit));
    }
    // The replace error handler substitutes invalid UTF-8 in hit fields instead of throwing during
    // dump.
    return nlohmann::json{{"hits", list}}.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace newsroom
