/*
 * Rewrites loosely written internet dates into one form. The text is split into space-separated
 * words. The last word must be a numeric zone or a known zone name, and it becomes "+HHMM". The
 * earlier words are copied back one space apart, with "Sept" shortened to "Sep". zoneOffsetMinutes
 * reads the same name table.
 */
#include "platform/foundation/InternetDateText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace platform {

namespace {

struct ZoneName {
    std::string_view name;
    int minutes;
};

// The zones of RFC 822 and those European and American feeds write.
constexpr ZoneName zoneNames[] = {
    {"UT", 0},     {"UTC", 0},    {"GMT", 0},     {"Z", 0},       {"WET", 0},    {"WEST", 60},  {"BST", 60},
    {"IST", 60},   {"CET", 60},   {"CEST", 120},  {"MET", 60},    {"MEST", 120}, {"EET", 120},  {"EEST", 180},
    {"MSK", 180},  {"EST", -300}, {"EDT", -240},  {"CST", -360},  {"CDT", -300}, {"MST", -420}, {"MDT", -360},
    {"PST", -480}, {"PDT", -420}, {"AKST", -540}, {"AKDT", -480}, {"HST", -600},
};

// The cast to unsigned char keeps std::toupper's argument valid. Upper-casing makes lookups
// case-blind, so "cest" finds CEST.
std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The sign is written separately and the absolute value is formatted: −300 gives "-0500".
std::string offsetText(int minutes) {
    char text[24];  // room for any int, so that nothing can be cut off
    int absolute = minutes < 0 ? -minutes : minutes;
    std::snprintf(text, sizeof text, "%c%02d%02d", minutes < 0 ? '-' : '+', absolute / 60, absolute % 60);
    return text;
}

// "+0200", "+02:00", "+02" → "+0200"; none for anything else.
std::optional<std::string> numericZone(std::string_view word) {
    if (word.size() < 3 || (word[0] != '+' && word[0] != '-')) {
        return std::nullopt;
    }
    std::string digits;
    // Colons are dropped wherever they stand. The digits left must number two or four, and "+02"
    // is padded to "+0200".
    for (char c : word.substr(1)) {
        if (c != ':') {
            digits.push_back(c);
        }
    }
    if (!allDigits(digits) || (digits.size() != 2 && digits.size() != 4)) {
        return std::nullopt;
    }
    if (digits.size() == 2) {
        digits += "00";
    }
    return std::string(1, word[0]) + digits;
}

// Only ' ' separates words, and runs of spaces count as one. Empty or all-space text gives no
// words.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> found;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) {
            break;
        }
        std::size_t end = text.find(' ', start);
        found.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        at = end == std::string_view::npos ? text.size() : end;
    }
    return found;
}

}  // namespace

std::optional<int> InternetDateText::zoneOffsetMinutes(std::string_view name) {
    std::string wanted = upper(name);
    for (const ZoneName& zone : zoneNames) {
        if (zone.name == wanted) {
            return zone.minutes;
        }
    }
    return std::nullopt;
}

std::optional<std::string> InternetDateText::normalised(std::string_view text) {
    std::vector<std::string_view> parts = words(text);
    if (parts.empty()) {
        return std::nullopt;
    }
    // A numeric zone is tried before a zone name.
    std::optional<std::string> zone = numericZone(parts.back());
    if (!zone) {
        if (std::optional<int> minutes = zoneOffsetMinutes(parts.back())) {
            zone = offsetText(*minutes);
        }
    }
    if (!zone) {
        return std::nullopt;
    }
    std::string out;
    // Copies every word but the zone, turning "Sept" in any case into "Sep". "Tue,  4 Sept 2012
    // 10:00 cest" becomes "Tue, 4 Sep 2012 10:00 +0200".
    for (std::size_t index = 0; index + 1 < parts.size(); ++index) {
        std::string_view part = parts[index];
        out += upper(part) == "SEPT" ? std::string_view("Sep") : part;
        out += ' ';
    }
    return out + *zone;
}

}  // namespace platform
