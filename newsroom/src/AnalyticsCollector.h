#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "newsroom/src/Request.h"
#include "newsroom/src/Response.h"

namespace newsroom {

class Newsroom;

// The analytics service the application's tracker reports to. Each hit is one
// GET on the analytics host:
//
//   http://analytics.collector.test/collect?account=UA-1&hit=5f0c…&type=pageview
//       &path=%2Fsplash&time=1346752800.250
//   …&type=event&category=Applikasjon&action=First_launch&label=&value=-1&time=…
//
// A hit lacking what its type needs is refused with 400. A hit id seen before
// is answered 200 again but kept once: a tracker that missed our answer sends
// the hit a second time.
//
// It keeps the latest `keptHits` hits, like the newsroom's request log: a
// program that runs for days reports a page view on every screen it shows.
// A hit sent again after it was dropped is kept again; a tracker sends a
// hit again at its next dispatch, long before that.
//
// What it kept can be read in C++ (hits()) and from outside as JSON:
//   /_newsroom/analytics          {"hits": [{"hit": …, "account": …, "type": …, …}]}
//   /_newsroom/analytics/clear
//
// Thread-safe: the newsroom's threads deliver the hits.
class AnalyticsCollector {
public:
    static constexpr const char* hostName = "analytics.collector.test";
    static constexpr const char* collectPath = "/collect";
    static constexpr std::size_t keptHits = 1024;

    struct Hit {
        std::string hitId;
        std::string account;
        std::string type;  // "pageview" or "event"
        std::string path;
        std::string category;
        std::string action;
        std::string label;
        std::int64_t value = 0;
        double time = 0;  // when the hit was made, seconds since 1970

        bool isPageview() const { return type == "pageview"; }
        bool isEvent() const { return type == "event"; }
    };

    // A collector answering on `newsroom` for as long as the newsroom lives.
    static std::shared_ptr<AnalyticsCollector> installIn(Newsroom& newsroom);

    std::vector<Hit> hits() const;  // in the order they arrived, the latest `keptHits`
    std::vector<std::string> pageviewPaths() const;
    std::vector<Hit> events() const;
    void clear();

    Response collect(const Request& request);
    std::string reportJSON() const;

private:
    mutable std::mutex _mutex;
    std::deque<Hit> _hits;
    std::set<std::string> _hitIds;  // of the hits kept
};

}  // namespace newsroom
