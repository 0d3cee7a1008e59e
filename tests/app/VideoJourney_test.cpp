// The Video tab as a reader goes through it in `vela-morvik`, against the
// program's own newsroom: headlines and categories, a category's clips, a
// clip played to its end and its details, the e-mail share, and the stored
// lists at the next launch, with the newsroom down.

#include <gtest/gtest.h>

#include <string>

#include "ProgramJourneyTest.h"
#include "platform/foundation/FileManager.h"

using namespace platform;

namespace {

class VideoJourneyTest : public ProgramJourneyTest {};

TEST_F(VideoJourneyTest, ACategorysClipPlaysToItsEndAndItsDetailsShareByEmail) {
    ASSERT_EQ(run("tab Video; dump; row 1 6; dump; row 0 2; dump; play-end; dump; tap E-mail; "
                  "type venn@morvik.test; send; dump; alert OK"),
              0)
        << errors.str();
    EXPECT_TRUE(shows("  section \"Siste klipp\"\n    row \"Storm over Nordsjøen stanser 4 plattformer\""))
        << output.str();
    EXPECT_TRUE(shows("navigation bar \"Distrikt\"\n  back \"Video\"\n  right \"Refresh\"\n")) << output.str();
    EXPECT_TRUE(shows("movie player http://stream.vela.test/klipp/100343.m3u8 (playing)\n")) << output.str();
    EXPECT_TRUE(shows("  section\n    row \"Facebook\" \"Twitter\" \"E-mail\"\n")) << output.str();
    EXPECT_TRUE(shows("alert \"\": \"Mail sent\" [OK]\n")) << output.str();
    auto sent = FileManager::contentsOfDirectory(home.path() + "/Outbox");
    ASSERT_EQ(sent.size(), 1u);
}

TEST_F(VideoJourneyTest, TheNextLaunchShowsTheStoredListsWithoutTheNewsroom) {
    ASSERT_EQ(run("tab Video; row 1 6; back"), 0) << errors.str();

    // Nothing is asked of the newsroom: had it been, the alert would show.
    ASSERT_EQ(run("tab Video; dump; row 1 6; dump", {"api.vela.test/*=down"}), 0) << errors.str();
    EXPECT_TRUE(shows("    row \"Storm over Nordsjøen stanser 4 plattformer\"")) << output.str();
    EXPECT_TRUE(shows("    row \"Distrikt: nytt fra Morvik\"")) << output.str();
    EXPECT_FALSE(shows("alert")) << output.str();

    // Reloading with the newsroom down says so and keeps what is shown.
    ASSERT_EQ(run("tab Video; pull 80; dump; alert OK", {"api.vela.test/*=down"}), 0) << errors.str();
    EXPECT_TRUE(
        shows("alert \"Error loading content\": \"The server is not responding. Please try again later.\" [OK]\n"))
        << output.str();
    EXPECT_TRUE(shows("    row \"Storm over Nordsjøen stanser 4 plattformer\"")) << output.str();
}

// With the resolver out of reach a tapped clip says so, and the rows answer
// the next tap at once: another clip is asked for (its alert is there to be
// pressed, or the journey stops), a category opens.
TEST_F(VideoJourneyTest, AClipThatCannotPlayLeavesTheRowsAnswering) {
    struct Case {
        const char* journey;
        const char* list;
    };
    const Case cases[] = {
        {"tab Video; row 0 0; alert OK; row 0 1; alert OK; row 1 0; dump",
         "navigation bar \"Nyheter\"\n  back \"Video\"\n"},
        {"tab Programs; row 0 0; alert OK; row 1 0; dump", "navigation bar \"Morvik i dag\"\n  back \"Programs\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journey);
        ASSERT_EQ(run(c.journey, {"resolver.vela.test/*=down"}), 0) << errors.str();
        EXPECT_TRUE(shows(c.list)) << output.str();
    }
}

}  // namespace
