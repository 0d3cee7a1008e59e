// The Tip us form driven through vela-morvik: what lands in the newsroom's
// tip folder and what the screen shows of the form.

#include <gtest/gtest.h>

#include <filesystem>

#include "ProgramJourneyTest.h"
#include "app/src/MorvikProgram.h"

namespace {

class TipUsJourneyTest : public ProgramJourneyTest {
protected:
    std::size_t tipsStored() const {
        auto folder = std::filesystem::path(home.path()) / MorvikProgram::newsroomDataFolder / "tips";
        if (!std::filesystem::exists(folder)) {
            return 0;
        }
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            count += entry.is_directory() && entry.path().filename().string().rfind("tip-", 0) == 0;
        }
        return count;
    }
};

}  // namespace

TEST_F(TipUsJourneyTest, ASecondTapWhileTheTipIsSentIsTakenByTheOverlay) {
    EXPECT_EQ(run("tab Tip us; tip name Dobbel; tap Send tip; tap Send tip; wait 1; alert OK; dump"), 0)
        << errors.str();
    EXPECT_EQ(errors.str(),
              "vela-morvik: tap Send tip: \"Send tip\" is behind what covers the screen, which takes the tap\n");
    EXPECT_EQ(tipsStored(), 1u);
    EXPECT_TRUE(shows("    row \"Name\" text field \"Dobbel\"\n")) << output.str();
    EXPECT_FALSE(shows("spinner")) << "the overlay has gone with the answer";

    EXPECT_EQ(run("tab Tip us; tip name Dobbel; tap Send tip; wait 1; alert OK; tap Send tip; wait 1; alert OK"), 0)
        << errors.str();
    EXPECT_EQ(tipsStored(), 3u) << "a tap after the answer is a new tip";
}

TEST_F(TipUsJourneyTest, TheDumpShowsWhatWasTypedAndPicked) {
    EXPECT_EQ(run("tab Tip us; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("    row text view \"Your tip\"\n")) << output.str();
    EXPECT_TRUE(shows("    row \"Name\" text field\n")) << output.str();

    EXPECT_EQ(run("tab Tip us; tip message Ferja har gått på grunn; tip name Kari; tip phone 555 12 345; "
                  "tap Add photo or video; sheet Choose Existing; pick harbour.jpg; dump"),
              0)
        << errors.str();
    EXPECT_TRUE(shows("    row text view \"Ferja har gått på grunn\" image harbour.jpg\n")) << output.str();
    EXPECT_TRUE(shows("    row \"Name\" text field \"Kari\"\n")) << output.str();
    EXPECT_TRUE(shows("    row \"Phone\" text field \"555 12 345\"\n")) << output.str();
}
