// Sharing journeys of the program against a newsroom of the test's own, so
// that what reached the stand-ins can be read afterwards.

#include <gtest/gtest.h>

#include <sstream>

#include "app/src/MorvikProgram.h"
#include "newsroom/src/AnalyticsCollector.h"
#include "newsroom/src/Fault.h"
#include "newsroom/src/Route.h"
#include "newsroom/src/TwitterService.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Device.h"
#include "platform/ui/MailComposeViewController.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "tracker/GANTracker.h"

using namespace platform;

namespace {

// A substring test, used for screen text and for analytics categories.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class SharingJourneyTest : public ::testing::Test {
protected:
    TemporaryHome home;
    NewsroomFixture server;
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;

    // Mail sending is switched on before each test so that the mail composer can be used in the
    // journeys.
    void SetUp() override {
        Localization::setLanguage("en");
        MailComposeViewController::setCanSendMail(true);
    }
    void TearDown() override {
        GANTracker::sharedTracker()->stopTracker();
        // The shared tracker and the current device are process-wide, so both are stopped or reset
        // after every test.
        Device::currentDevice()->reset();
    }

    // `systemVersion` is passed through as given. One test passes "4.3" to go through the sign-in
    // path.
    int run(const std::string& journey, const std::string& systemVersion = "") {
        ProgramSettings settings;
        settings.home = home.path();
        settings.newsroomURL = "http://127.0.0.1:" + std::to_string(server.port());
        settings.systemVersion = systemVersion;
        settings.expressions = {journey};
        return MorvikProgram(settings, input, output, errors).run();
    }
    // Each received status is formatted as "@screenName (consumerKey) text". A prefix check on
    // that line then shows which account and which key posted it.
    std::vector<std::string> tweets() {
        std::vector<std::string> texts;
        for (const auto& status : server.services().twitter->statuses()) {
            texts.push_back("@" + status.screenName + " (" + status.consumerKey + ") " + status.text);
        }
        return texts;
    }
};

}  // namespace

// The feedback e-mail is sent first and its alert dismissed. Then an article is opened and its
// e-mail is sent, to check where the reader ends up and how each send is counted.
TEST_F(SharingJourneyTest, AfterTheFeedbackEmailAnArticleEmailKeepsTheReaderOnTheArticle) {
    ASSERT_EQ(run("tab Blog; tab Feedback; send; alert OK; row 0 0; tap Action; sheet E-mail; type x@morvik.test; "
                  "send; dump; alert OK; wait 10"),
              0)
        << errors.str();
    std::string screen = output.str();
    EXPECT_TRUE(contains(screen, "alert \"\": \"Mail sent\" [OK]")) << screen;
    EXPECT_TRUE(contains(screen, "web view \"Budsjettet for Grønnes er vedtatt\"")) << screen;
    EXPECT_FALSE(contains(screen, "row \"Feedback\"")) << "not back on the More list:\n" << screen;
    std::vector<std::string> sentEvents;
    for (const auto& event : server.services().analytics->events()) {
        // The size test keeps `substr` in range and skips a category that is only "_sent". Only
        // categories ending in that suffix are kept.
        if (event.category.size() > 5 && event.category.substr(event.category.size() - 5) == "_sent") {
            sentEvents.push_back(event.category);
        }
    }
    EXPECT_EQ(sentEvents, std::vector<std::string>{"Feedback_sent"}) << "the article e-mail is no event";
    bool articleEmailViewed = false;
    for (const auto& path : server.services().analytics->pageviewPaths()) {
        // `rfind(prefix, 0) == 0` tests whether the path starts with the e-mail share prefix.
        articleEmailViewed = articleEmailViewed || path.rfind("/splash/share/email/", 0) == 0;
    }
    EXPECT_TRUE(articleEmailViewed) << "the article e-mail is a page view";
}

// The first post must succeed. Then the update route is set down and a second post is attempted.
TEST_F(SharingJourneyTest, TheTweetSheetPostsThroughThePhonesAccountOrSaysItFailed) {
    ASSERT_EQ(run("tab Blog; row 0 0; tap Action; sheet Twitter; send; dump; alert OK"), 0) << errors.str();
    EXPECT_TRUE(contains(output.str(), "alert \"\": \"Article shared on Twitter\" [OK]")) << output.str();
    auto posted = tweets();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].rfind("@morvikleser (iphoneos-twitter-key) ", 0), 0u) << posted[0];

    // Only the second run's screen text should be checked, so the earlier text is removed.
    output.str("");
    // The fault stays set on the fixture for the rest of this test, so the second run's post
    // fails.
    server->setFault(newsroom::Route::parse("api.twitter.test/1/statuses/update.json"), newsroom::Fault::down());
    ASSERT_EQ(run("tab Blog; row 0 1; tap Action; sheet Twitter; send; dump; alert OK"), 0) << errors.str();
    EXPECT_TRUE(contains(output.str(), "Post was not sent")) << output.str();
    EXPECT_FALSE(contains(output.str(), "shared on Twitter")) << output.str();
    // The failed post added nothing, so the fixture still holds only the first status.
    EXPECT_EQ(tweets().size(), 1u);
}

// Here the reader signs in with a user name and password during the journey. The posted status
// then carries a different consumer key than the one in the previous test.
TEST_F(SharingJourneyTest, BeforeSystemFiveTheApplicationSignsInWithOAuthAndPostsItself) {
    ASSERT_EQ(run("tab Blog; row 0 0; tap Action; sheet Twitter; signin morvikleser hemmelig; "
                  "tap Action; sheet Twitter; send; dump; alert OK",
                  "4.3"),
              0)
        << errors.str();
    EXPECT_TRUE(contains(output.str(), "alert \"\": \"Article shared on Twitter\" [OK]")) << output.str();
    auto posted = tweets();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].rfind("@morvikleser (velamorvik-consumer-key) ", 0), 0u) << posted[0];
}

// A clip's or programme's details send their e-mail as a modal e-mail: it is
// counted as the share type's "_sent" event (not as an e-mail page view), and
// the reader is back on the details, in the same tab, afterwards.
TEST_F(SharingJourneyTest, TheDetailsEmailIsCountedAsItsShareTypesSentEvent) {
    struct Case {
        const char* opening;
        const char* event;
        const char* tabBar;
    };
    // Each case opens a clip's or a programme's details in its own tab before the e-mail steps.
    const Case cases[] = {
        {"tab Video; accessory 0 0", "Video_sent", "tab bar: News | [Video] | Programs | Live | More"},
        {"tab Programs; row 1 0; accessory 0 0", "Program_sent", "tab bar: News | Video | [Programs] | Live | More"},
    };
    // The fixture's analytics record is not cleared between runs, so the expected events build up.
    // After both cases they are {"Video_sent", "Program_sent"}.
    std::vector<std::string> expectedEvents;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opening);
        // Only `output` is emptied. `errors` is printed only when a run fails.
        output.str("");
        ASSERT_EQ(run(std::string(c.opening) + "; tap E-mail; type venn@morvik.test; send; dump; alert OK; wait 10"), 0)
            << errors.str();
        std::string screen = output.str();
        EXPECT_TRUE(contains(screen, "alert \"\": \"Mail sent\" [OK]")) << screen;
        EXPECT_TRUE(contains(screen, "    row \"Facebook\" \"Twitter\" \"E-mail\"\n")) << "back on the details:\n"
                                                                                       << screen;
        EXPECT_TRUE(contains(screen, c.tabBar)) << screen;

        expectedEvents.push_back(c.event);
        std::vector<std::string> sentEvents;
        for (const auto& event : server.services().analytics->events()) {
            // Any category containing "_sent" counts here, so a run that records an extra sent
            // event makes the comparison fail.
            if (contains(event.category, "_sent")) {
                sentEvents.push_back(event.category);
            }
        }
        EXPECT_EQ(sentEvents, expectedEvents);
        // Every recorded page view is checked, across all runs so far, for the e-mail share
        // prefix.
        for (const auto& path : server.services().analytics->pageviewPaths()) {
            EXPECT_NE(path.rfind("/splash/share/email/", 0), 0u) << "a modal e-mail is no page view: " << path;
        }
    }
}
