#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PresentedAlerts.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"
#include "support/WindowedScreenTest.h"
#include "tracker/GANTracker.h"
#include "tracker/TrackerStore.h"

namespace article_test {

// 2012-09-04 12:00 UTC, 14:00 in Oslo: a little after the newsroom's blog
// posts were published.
constexpr double noon = 1'346'760'000;

// The Blog tab's dictionary as the package has it, with the hosts tests serve.
inline platform::Value blogDefines() {
    platform::Value rules = platform::Value::array();
    rules.append(platform::Value{{"search", "http://blogg.vela.test/"}, {"replace", "http://m.vela.test/blogg/"}});
    return platform::Value{{"moduleTitle", "Blog"},
                           {"rootXMLURL", "http://blogg.vela.test/morvik/forside.xml"},
                           {"requestTimeout", 5},
                           {"cacheMaxImagesRoot", 60},
                           {"listTemplate", "blogg-list"},
                           {"templateName", "blogg"},
                           {"iPhoneParameter", "?wf=iphoneApp"},
                           {"URLRewriteRules", rules},
                           {"highlightRed", 0},
                           {"highlightGreen", 102},
                           {"highlightBlue", 204}};
}

// An RSS date `secondsAgo` before the clock's now.
inline std::string publishedAgo(double secondsAgo) {
    return platform::DateFormatter::rfc822().stringFromDate(platform::Clock::now().addingTimeInterval(-secondsAgo));
}

struct FeedStory {
    std::string title;
    std::string guid;
    std::string picture{};  // empty: none
    double minutesAgo = 10;
};

// An RSS feed of blog posts linking to the blog host.
inline std::string rssFeed(const std::vector<FeedStory>& stories) {
    std::string feed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>Blogg</title>\n";
    for (const FeedStory& story : stories) {
        feed += "<item><title>" + story.title + "</title><link>http://blogg.vela.test/morvik/post-" + story.guid +
                ".html</link><description>Om " + story.title + "</description><pubDate>" +
                publishedAgo(story.minutesAgo * 60) + "</pubDate><guid>" + story.guid + "</guid>";
        if (!story.picture.empty()) {
            feed += "<enclosure url=\"" + story.picture + "\" type=\"image/png\"/>";
        }
        feed += "</item>\n";
    }
    return feed + "</channel></rss>\n";
}

// The page views the tracker has stored, oldest first.
inline std::vector<std::string> storedPageviews() {
    std::vector<std::string> paths;
    auto store = TrackerStore::open(GANTracker::storePath());
    if (!store) {
        return paths;
    }
    for (const auto& hit : store->oldestHits(100)) {
        paths.push_back(hit.path);
    }
    return paths;
}

// The article screens on the main thread, in a home of their own, against a
// newsroom of their own, in English, in Oslo's time zone, with the clock
// frozen at `noon`. show() puts a screen in a window under a navigation bar.
class ArticleScreenTest : public WindowedScreenTest {
protected:
    int requestsOf(const std::string& method, const std::string& host, const std::string& path) {
        int count = 0;
        for (const auto& request : server->requestsFor(host, path)) {
            count += request.method == method ? 1 : 0;
        }
        return count;
    }
    int getsOf(const std::string& host, const std::string& path) { return requestsOf("GET", host, path); }

    static std::vector<std::shared_ptr<platform::AlertView>> alerts() {
        std::vector<std::shared_ptr<platform::AlertView>> shown;
        for (const auto& view : platform::PresentedAlerts::all()) {
            if (auto alert = std::dynamic_pointer_cast<platform::AlertView>(view)) {
                shown.push_back(alert);
            }
        }
        return shown;
    }

    TemporaryHome home;
    NewsroomFixture server{NewsroomFixture::TemporaryContent{}};
    TestEnvironment environment{noon};  // after the newsroom: it ends while the newsroom is there
};

}  // namespace article_test
