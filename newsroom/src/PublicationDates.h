#pragma once

#include <string>
#include <utility>
#include <vector>

#include "newsroom/src/Route.h"
#include "platform/foundation/Date.h"

namespace newsroom {

// When each document of the content was published: the date its
// "Last-Modified" shows. The dates come from the content's list
// ("published.txt" at the top of the content folder), never from the files'
// modification times, which a checkout changes. Each line of the list is
// "<host>/<path> <date>", where the path may end in "*" and "*" alone stands
// for every document, and the date is UTC ("2012-09-04T10:00:00Z"). The most
// specific line wins; "#" starts a comment.
class PublicationDates {
public:
    static constexpr const char* listName = "published.txt";
    // For documents no line covers.
    static platform::Date fallbackDate();

    PublicationDates() = default;
    static PublicationDates load(const std::string& listFile);
    static PublicationDates parse(const std::string& listText);

    platform::Date dateFor(const std::string& host, const std::string& path) const;
    void set(Route route, platform::Date date);

private:
    std::vector<std::pair<Route, platform::Date>> _dates;
};

}  // namespace newsroom
