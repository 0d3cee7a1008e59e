/*
 * Runs whole journeys through MorvikProgram for the live channel, the feedback e-mail and the
 * commands that need a sheet, clip or message on screen. Each run builds a new program on the same
 * temporary home and streams. tabBarLine reads back the last tab bar a dump printed. Mail sending
 * is switched on before each test.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/src/MorvikProgram.h"
#include "newsroom/src/AnalyticsCollector.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/MailMessage.h"
#include "platform/ui/Outbox.h"
#include "support/TemporaryHome.h"
#include "tracker/GANTracker.h"

using namespace platform;

namespace {

class MediaAndSharingJourneyTest : public ::testing::Test {
protected:
    TemporaryHome home;
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;

    void SetUp() override {
        Localization::setLanguage("en");
        MailComposeViewController::setCanSendMail(true);
    }
    // The tracker is shared across runs, so it is stopped after every test.
    void TearDown() override { GANTracker::sharedTracker()->stopTracker(); }

    int run(const std::string& journey) {
        ProgramSettings settings;
        settings.home = home.path();
        settings.expressions = {journey};
        return MorvikProgram(settings, input, output, errors).run();
    }
    std::string tabBarLine() const {
        std::istringstream lines(output.str());
        std::string line, last;
        while (std::getline(lines, line)) {
            // Only lines starting with "tab bar:" count and the last one is kept, so with none the
            // result is empty.
            if (line.rfind("tab bar:", 0) == 0) {
                last = line;
            }
        }
        return last;
    }
};

}  // namespace

TEST_F(MediaAndSharingJourneyTest, TheLiveChannelCanBeCancelledOrWatchedToItsEnd) {
    // Cancelling the live clip after Video leaves Video selected, shown in brackets.
    EXPECT_EQ(run("tab Video; tab Live; cancel-video; dump"), 0) << errors.str();
    EXPECT_EQ(tabBarLine(), "tab bar: News | [Video] | Programs | Live | More");

    // Cleared so a tab bar line from the first run cannot stand in for the second.
    output.str("");
    // Watching the clip to its end after Programs leaves Programs selected.
    EXPECT_EQ(run("tab Programs; tab Live; play-end; dump"), 0) << errors.str();
    EXPECT_EQ(tabBarLine(), "tab bar: News | Video | [Programs] | Live | More");
}

TEST_F(MediaAndSharingJourneyTest, TheFeedbackEmailIsWrittenAndSent) {
    EXPECT_EQ(run("tab Feedback; compose Takk for appen!; send; alert OK; dump"), 0) << errors.str();
    // Exactly one message reached the outbox.
    auto sent = Outbox::files(Outbox::outboxDirectory());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(tabBarLine(), "tab bar: [News] | Video | Programs | Live | More") << "back to the tab used before";
}

TEST_F(MediaAndSharingJourneyTest, CommandsWithNothingToActOnSayWhy) {
    struct Case {
        std::string journey;
        std::string message;
    } cases[] = {
        {"sheet Twitter", "vela-morvik: sheet Twitter: there is no action sheet on screen\n"},
        {"play-end", "vela-morvik: play-end: no clip is playing\n"},
        {"cancel-video", "vela-morvik: cancel-video: no clip is playing or loading\n"},
        {"compose Hei", "vela-morvik: compose Hei: there is no e-mail or tweet being written\n"},
        {"send", "vela-morvik: send: there is no e-mail or tweet to send\n"},
        {"cancel", "vela-morvik: cancel: there is nothing on screen to cancel\n"},
        {"signin leser", "vela-morvik: signin leser: sign in as whom? (signin morvikleser hemmelig)\n"},
    };
    for (const auto& c : cases) {
        // Cleared for each case so the comparison sees only that run's message.
        errors.str("");
        EXPECT_NE(run(c.journey), 0) << c.journey;
        EXPECT_EQ(errors.str(), c.message) << c.journey;
    }
}
