/*
 * Builds a list of route-to-date entries from a text list, then answers, for a host and path, the
 * date of the most specific matching entry, or the fixed fallback date when none matches.
 */
#include "newsroom/src/PublicationDates.h"

#include <fstream>
#include <sstream>

#include "newsroom/src/HTTPDate.h"

namespace newsroom {

platform::Date PublicationDates::fallbackDate() { return *HTTPDate::parseISO8601("2012-09-03T06:00:00Z"); }

PublicationDates PublicationDates::load(const std::string& listFile) {
    std::ifstream file(listFile);
    std::stringstream text;
    text << file.rdbuf();
    return parse(text.str());
}

PublicationDates PublicationDates::parse(const std::string& listText) {
    PublicationDates dates;
    std::istringstream lines(listText);
    std::string line;
    while (std::getline(lines, line)) {
        // Text from "#" on is dropped. A line needs a pattern and a date word, any words after
        // them are ignored, and a line whose date does not parse is skipped.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string pattern;
        std::string dateText;
        if (!(words >> pattern >> dateText)) {
            continue;
        }
        if (auto date = HTTPDate::parseISO8601(dateText)) {
            dates.set(Route::parse(pattern), *date);
        }
    }
    return dates;
}

void PublicationDates::set(Route route, platform::Date date) {
    for (auto& [existing, existingDate] : _dates) {
        // A route listed again takes the new date but keeps its first place in the list.
        if (existing == route) {
            existingDate = date;
            return;
        }
    }
    _dates.emplace_back(std::move(route), date);
}

platform::Date PublicationDates::dateFor(const std::string& host, const std::string& path) const {
    platform::Date date = fallbackDate();
    int best = -1;
    for (const auto& [route, routeDate] : _dates) {
        // Only a strictly greater specificity replaces the choice, so among equally specific
        // matches the earliest entry wins.
        if (route.matches(host, path) && route.specificity() > best) {
            best = route.specificity();
            date = routeDate;
        }
    }
    return date;
}

}  // namespace newsroom
