/*
 * Parses, prints, matches and ranks host/path routes, treating an empty or "*" field as matching
 * anything, so the most specific matching route can be chosen by score.
 */
#include "newsroom/src/Route.h"

#include <strings.h>

namespace newsroom {

namespace {

bool isAny(const std::string& pattern) { return pattern.empty() || pattern == "*"; }

}  // namespace

Route Route::parse(const std::string& text) {
    size_t slash = text.find('/');
    if (slash == std::string::npos) {
        // With no slash the whole text is a host with any path: "m.vela.test" gives host
        // "m.vela.test", path "*"; "" gives "*" and "*".
        return Route{text.empty() ? "*" : text, "*"};
    }
    // A leading slash means any host: "/rss*" gives host "*", path "/rss*"; the path keeps its
    // slash.
    return Route{slash == 0 ? "*" : text.substr(0, slash), text.substr(slash)};
}

std::string Route::text() const {
    if (isAny(host) && isAny(path)) {
        return "*";
    }
    return (isAny(host) ? std::string("*") : host) + (isAny(path) ? std::string("/*") : path);
}

bool Route::matches(const std::string& requestHost, const std::string& requestPath) const {
    if (!isAny(host) && ::strcasecmp(host.c_str(), requestHost.c_str()) != 0) {
        return false;
    }
    if (isAny(path)) {
        return true;
    }
    if (path.back() == '*') {
        // Only the prefix before the "*" is compared: "/rss*" matches "/rss/news.xml" and "/rss"
        // itself, but not "/rs".
        return requestPath.compare(0, path.size() - 1, path, 0, path.size() - 1) == 0;
    }
    return requestPath == path;
}

int Route::specificity() const {
    int score = isAny(host) ? 0 : 1;
    if (isAny(path)) {
        return score;
    }
    if (path.back() == '*') {
        // Twice the length, "*" included: "/rss*" scores 10 and "/rss/news*" 20, so the single
        // host point never outranks a longer prefix.
        return score + 2 * static_cast<int>(path.size());
    }
    return score + 1'000'000;
}

}  // namespace newsroom
