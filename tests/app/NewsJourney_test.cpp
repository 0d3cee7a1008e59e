// The News tab and the weather as a reader goes through them in
// `vela-morvik`, against the program's own newsroom: the position, the
// category wheel, the weather reading, an article named by a notification.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/src/MorvikProgram.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/LocationManager.h"
#include "support/TemporaryHome.h"
#include "tracker/GANTracker.h"

using namespace platform;

namespace {

// Each run launches a fresh MorvikProgram on the same temporary home. Its text is added to
// `output` and `errors`, which this fixture never clears, so `shows` also sees the text of earlier
// runs in the same test.
class NewsJourneyTest : public ::testing::Test {
protected:
    // English is set so that the expected labels and messages match. The simulated location is
    // reset here and again in TearDown, so every test starts and ends from a reset.
    void SetUp() override {
        Localization::setLanguage("en");
        LocationManager::resetSimulation();
    }
    void TearDown() override {
        // The tracker is a shared instance that outlives each program, so it is stopped after
        // every test.
        GANTracker::sharedTracker()->stopTracker();
        LocationManager::resetSimulation();
    }
    // The journey is a single expression of commands separated by semicolons. The tests expect 0
    // from a completed journey and 1 from a command that is refused.
    int run(const std::string& journey) {
        ProgramSettings settings;
        settings.home = home.path();
        settings.expressions = {journey};
        return MorvikProgram(settings, input, output, errors).run();
    }
    // This searches all text written so far in the test, not only the last run's text.
    bool shows(const std::string& text) const { return output.str().find(text) != std::string::npos; }

    TemporaryHome home;
    std::istringstream input;
    std::ostringstream output;
    std::ostringstream errors;
};

// One run holds both readings: first at a given position, then after the position is denied. The
// dump after each `background 1` records what was on screen at that moment.
TEST_F(NewsJourneyTest, ThePositionDecidesTheReadingAndADenialReadsOslo) {
    ASSERT_EQ(run("location 69.65 18.96; background 1; dump; location denied; background 1; dump"), 0) << errors.str();
    std::string shown = output.str();
    std::size_t tromso = shown.find("right \"weather 7°C (weather5.png)\"");
    std::size_t oslo = shown.find("right \"weather Oslo: 11°C (weather2.png)\"");
    ASSERT_NE(tromso, std::string::npos) << shown;
    ASSERT_NE(oslo, std::string::npos) << shown;
    // Comparing where each text first appears shows that the position's reading was dumped before
    // the denial's reading.
    EXPECT_LT(tromso, oslo);
}

TEST_F(NewsJourneyTest, TheWheelChoosesACategoryAndTheWeatherReadingOpensTheWeatherTab) {
    // The wheel's choice is checked through both the navigation bar title and the address the News
    // view loads. After that, the weather reading and a link inside it are followed.
    ASSERT_EQ(run("picker Utenriks; dump; weather; link Bergen; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("navigation bar \"Utenriks\"\n")) << output.str();
    EXPECT_TRUE(shows("http://m.vela.test/webview/rss/?url=http://www.vela.test/rss/utenriks.rss&wf=iphoneApp\n"));
    EXPECT_TRUE(shows("web view \"Bergen\" http://weather.vela.test/mobil/bergen.html\n")) << output.str();
    EXPECT_TRUE(shows("toolbar: image:toolbar_previous.png (disabled) | image:toolbar_next.png (disabled)\n"));
}

TEST_F(NewsJourneyTest, TheWeatherTabChosenAgainFromTheMoreListShowsItsStartPage) {
    ASSERT_EQ(run("weather; dump; tab News; tab Weather; dump"), 0) << errors.str();
    std::string shown = output.str();
    std::size_t reading = shown.find(" http://wap.vela.test/vaer\n");
    std::size_t startPage = shown.find(" http://weather.vela.test/mobil/?wf=iphoneApp\n");
    ASSERT_NE(reading, std::string::npos) << shown;
    ASSERT_NE(startPage, std::string::npos) << shown;
    EXPECT_LT(reading, startPage);
}

TEST_F(NewsJourneyTest, ANotificationNamingAnArticleOpensIt) {
    ASSERT_EQ(run("push {\"artikkelid\": 124101}; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("http://m.vela.test/nyheter/ferja-til-kvalsund-innstilt-i-sterk-vind-124101.html?wf=iphoneApp\n"))
        << output.str();
}

TEST_F(NewsJourneyTest, CommandsThatCannotBeDoneSayWhy) {
    struct Case {
        std::string journey;
        std::string message;
    } cases[] = {
        {"location north",
         "vela-morvik: location north: give the position in decimal degrees (location 69.65 18.96) "
         "or location denied\n"},
        {"location 91 10",
         "vela-morvik: location 91 10: give the position in decimal degrees (location 69.65 18.96) "
         "or location denied\n"},
        {"picker Været",
         "vela-morvik: picker Været: the wheel has no category \"Været\" (it has Headlines, Innenriks, "
         "Utenriks, Sport, Kultur, Økonomi)\n"},
        {"tab Video; weather", "vela-morvik: weather: there is no weather reading on screen\n"},
    };
    // Both streams are emptied before each case, because `run` keeps what earlier runs wrote and
    // `errors` must equal exactly one message.
    for (const auto& c : cases) {
        output.str("");
        errors.str("");
        // A command that cannot be done makes the run end with status 1 and a single line on
        // `errors`.
        EXPECT_EQ(run(c.journey), 1) << c.journey;
        EXPECT_EQ(errors.str(), c.message) << c.journey;
    }
}

}  // namespace
