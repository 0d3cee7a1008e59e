/*
 * Wraps ICU time zones behind a TimeZone value that stores only the identifier ICU reports. Each
 * offset query rebuilds the ICU zone from that name. The process default is an optional override
 * guarded by a mutex. Without an override, it falls back to the host zone, which is detected once,
 * and a reset registered with SharedInstances clears the override.
 */
#include "platform/foundation/TimeZone.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/SharedInstances.h"

namespace platform {

namespace {

// Guards only the override returned by chosenDefault. The system fallback is a separate static.
std::mutex defaultMutex;
std::optional<TimeZone>& chosenDefault() {
    static std::optional<TimeZone> zone;
    return zone;
}

std::string identifierOf(const icu::TimeZone& zone) {
    icu::UnicodeString id;
    zone.getID(id);
    std::string text;
    id.toUTF8String(text);
    return text;
}

// ICU answers an unrecognized ID with its unknown zone rather than null, so this comparison is
// what rejects bad names.
bool isUnknown(const icu::TimeZone& zone) { return zone == icu::TimeZone::getUnknown(); }

// ICU writes fixed offsets as "GMT+02:00"; "UTC+2" is read the same way.
std::string icuSpelling(std::string_view name) {
    // "UTC-05:30" becomes "GMT-05:30". Plain "UTC" is too short to change and is passed on as is.
    if (name.size() > 3 && name.substr(0, 3) == "UTC" && (name[3] == '+' || name[3] == '-')) {
        return "GMT" + std::string(name.substr(3));
    }
    return std::string(name);
}

}  // namespace

std::optional<TimeZone> TimeZone::named(std::string_view name) {
    if (name.empty()) {
        return std::nullopt;
    }
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(icuSpelling(name)))));
    if (!zone || isUnknown(*zone)) {
        return std::nullopt;
    }
    // The stored name is ICU's identifier for the zone, not the text passed in.
    return TimeZone(identifierOf(*zone));
}

TimeZone TimeZone::forSecondsFromGMT(int seconds) {
    int minutes = std::abs(seconds) / 60;
    char name[16];
    // -19800 seconds gives 330 minutes and "GMT-05:30". A name ICU rejects falls back to GMT.
    std::snprintf(name, sizeof name, "GMT%c%02d:%02d", seconds < 0 ? '-' : '+', minutes / 60, minutes % 60);
    std::optional<TimeZone> zone = named(name);
    return zone ? *zone : gmt();
}

TimeZone TimeZone::gmt() { return TimeZone("GMT"); }

TimeZone TimeZone::systemTimeZone() {
    // The host zone comes from ICU, and an unknown result falls back to GMT.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    if (!zone || isUnknown(*zone)) {
        return gmt();
    }
    return TimeZone(identifierOf(*zone));
}

TimeZone TimeZone::defaultTimeZone() {
    {
        std::lock_guard<std::mutex> lock(defaultMutex);
        // The override is copied out under the lock. The lock is released before the system
        // fallback is built.
        if (chosenDefault()) {
            return *chosenDefault();
        }
    }
    // Detected on the first call without an override and kept for the process, so later host
    // changes are not seen.
    static const TimeZone system = systemTimeZone();
    return system;
}

void TimeZone::setDefaultTimeZone(const TimeZone& zone) {
    std::lock_guard<std::mutex> lock(defaultMutex);
    chosenDefault() = zone;
}

bool TimeZone::setDefault(std::string_view name) {
    std::optional<TimeZone> zone = named(name);
    if (!zone) {
        return false;
    }
    setDefaultTimeZone(*zone);
    return true;
}

void TimeZone::resetDefaultTimeZone() {
    std::lock_guard<std::mutex> lock(defaultMutex);
    chosenDefault().reset();
}

int TimeZone::secondsFromGMT(Date date) const {
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(_name))));
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0;
    int32_t daylight = 0;
    // local false reads the date as UTC milliseconds. raw is the standard offset and daylight the
    // summer addition, both in milliseconds. Oslo in summer gives (3600000 + 3600000) / 1000 =
    // 7200. A failed lookup answers 0.
    zone->getOffset(date.timeIntervalSince1970() * 1000.0, false, raw, daylight, status);
    return U_FAILURE(status) ? 0 : (raw + daylight) / 1000;
}

int TimeZone::secondsFromGMT() const { return secondsFromGMT(Clock::now()); }

namespace {
// Runs while static objects are initialized, registering resetDefaultTimeZone under "TimeZone" at
// SharedInstances' settings stage. The returned flag is kept only to trigger the call.
[[maybe_unused]] const bool resetRegistered = SharedInstances::registerReset(
    "TimeZone", SharedInstances::Stage::settings, [] { TimeZone::resetDefaultTimeZone(); });
}  // namespace

}  // namespace platform
