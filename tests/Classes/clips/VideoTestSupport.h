/*
 * Shared helpers for the video screen tests. The module dictionary and host constants describe the
 * setup, and Clip and VideoCategory describe feed items that rootDocument and clipFeed render as
 * XML for the test server. pictureBytes makes a real PNG of a chosen width, so a test can tell
 * which picture arrived by its pixel width. sectionLines reduces the screen's text to its section
 * and row lines. VideoScreenTest adds a delegate that records resolved streams, along with tracker
 * and orientation setup.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "../frontpage/ArticleTestSupport.h"
#include "Classes/shared/StreamReceiver.h"
#include "platform/foundation/Image.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ScreenText.h"

namespace video_test {

using article_test::noon;
using article_test::publishedAgo;

// The Video tab's dictionary as the package has it.
inline platform::Value videoDefines() {
    // shortURL is a prefix that the clip's url is appended to when sharing; rememberActiveTab is
    // on by default.
    return platform::Value{{"moduleTitle", "Video"},
                           {"rootXMLURL", "http://api.vela.test/video/morvik/root.xml"},
                           {"requestTimeout", 5},
                           {"highlightRed", 0},
                           {"highlightGreen", 102},
                           {"highlightBlue", 204},
                           {"rememberActiveTab", true},
                           {"shareType", "Video"},
                           {"shortURL", "http://vela.link.test/v/"}};
}

const std::string apiHost = "api.vela.test";
const std::string rootPath = "/video/morvik/root.xml";
const std::string staticHost = "static.vela.test";

// An empty picture gives no enclosure, and the default of 20 minutes reads back as "20 minutes
// ago".
struct Clip {
    std::string title;
    std::string id;
    std::string picture{};  // empty: none
    double minutesAgo = 20;
};

struct VideoCategory {
    std::string name;
    std::string feed;  // address
    std::string icon{};
};

// A missing header leaves out items_header. Every headline gets the category "Siste" and the
// description "Om " followed by its title, and the id serves as both the link's tail and the guid.
// Values go into the XML as given.
inline std::string rootDocument(const std::optional<std::string>& header, const std::vector<Clip>& headlines,
                                const std::vector<VideoCategory>& categories) {
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<video>";
    if (header) {
        document += "<items_header>" + *header + "</items_header>";
    }
    for (const Clip& clip : headlines) {
        document += "<item><item_title>" + clip.title + "</item_title><item_link>http://webtv.vela.test/klipp/" +
                    clip.id + "</item_link><pubDate>" + publishedAgo(clip.minutesAgo * 60) +
                    "</pubDate><item_description>Om " + clip.title + "</item_description><guid>" + clip.id +
                    "</guid><item_category>Siste</item_category>";
        if (!clip.picture.empty()) {
            document += "<enclosure url=\"" + clip.picture + "\"/>";
        }
        document += "</item>\n";
    }
    for (const VideoCategory& category : categories) {
        document += "<category><name>" + category.name + "</name><url>" + category.feed + "</url><icon_url>" +
                    category.icon + "</icon_url></category>\n";
    }
    return document + "</video>\n";
}

// The same shape as the root headlines, as RSS; an enclosure is always typed image/jpeg, whatever
// its address ends in.
inline std::string clipFeed(const std::vector<Clip>& clips) {
    std::string feed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>Klipp</title>\n";
    for (const Clip& clip : clips) {
        feed += "<item><title>" + clip.title + "</title><link>http://webtv.vela.test/klipp/" + clip.id +
                "</link><description>Om " + clip.title + "</description><pubDate>" +
                publishedAgo(clip.minutesAgo * 60) + "</pubDate><guid>" + clip.id + "</guid>";
        if (!clip.picture.empty()) {
            feed += "<enclosure url=\"" + clip.picture + "\" type=\"image/jpeg\"/>";
        }
        feed += "</item>\n";
    }
    return feed + "</channel></rss>\n";
}

// A width-by-4 image with four bytes per pixel, all 90, e.g. width 9 needs 144 bytes, encoded as
// PNG.
inline std::string pictureBytes(int width = 6) {
    platform::Image image(width, 4, std::vector<std::uint8_t>(width * 4 * 4, 90));
    platform::Data bytes = image.PNGRepresentation();
    return std::string(bytes.begin(), bytes.end());
}

// The section and row lines of the screen's text.
inline std::vector<std::string> sectionLines() {
    std::vector<std::string> lines;
    std::istringstream text(platform::ScreenText::describe());
    std::string line;
    while (std::getline(text, line)) {
        // Keeps lines holding "section" or "row " and strips their leading indentation, so the
        // expected lists compare text only.
        if (line.find("section") != std::string::npos || line.find("row ") != std::string::npos) {
            lines.push_back(line.substr(line.find_first_not_of(' ')));
        }
    }
    return lines;
}

// Hears the streams the resolver answers, as the application delegate does.
class RecordingApplicationDelegate : public platform::ApplicationDelegate, public StreamReceiver {
public:
    // Records "<stream url> <progId>" so that a test can compare both in one string.
    void playStreamURL(const std::string& streamURL, int progId) override {
        answers.push_back(streamURL + " " + std::to_string(progId));
    }
    std::vector<std::string> answers;
};

// The video screens on the main thread, as the article screens are tested.
class VideoScreenTest : public article_test::ArticleScreenTest {
protected:
    // The base setup runs first; then the tracker is started, orientation notifications are turned
    // on and the recording delegate is installed.
    void SetUp() override {
        article_test::ArticleScreenTest::SetUp();
        GANTracker::sharedTracker()->startTrackerWithAccountID("UA-TEST-1", 0, {});
        // The application delegate asks for them at launch.
        platform::Device::currentDevice()->beginGeneratingDeviceOrientationNotifications();
        platform::Application::sharedApplication()->setDelegate(application);
    }

    std::shared_ptr<RecordingApplicationDelegate> application = std::make_shared<RecordingApplicationDelegate>();

    // Counts resolve requests whose query is exactly "progId=" followed by the given id.
    int resolverRequestsFor(const std::string& progId) {
        int count = 0;
        for (const auto& request : server->requestsFor("resolver.vela.test", "/resolve")) {
            count += request.query == "progId=" + progId ? 1 : 0;
        }
        return count;
    }
};

}  // namespace video_test
