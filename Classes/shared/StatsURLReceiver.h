#pragma once

#include <string>

// A screen of the statistics tab that can be sent to a page of the football
// statistics site: `url` is the site's query ("?page=default",
// "?page=Player&teamId=…"), which the screen shows the next time it appears.
class StatsURLReceiver {
public:
    virtual ~StatsURLReceiver() = default;

    virtual void setURL(const std::string& url) = 0;
};
