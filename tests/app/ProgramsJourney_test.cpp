// The Programs tab as a reader goes through it in `vela-morvik`, against the
// program's own newsroom: the latest broadcasts flicked and played to their
// end with their details, a programme category's list, a notification naming
// a programme before the tab was ever shown, and the stored programmes at the
// next launch with the newsroom failing.

#include <gtest/gtest.h>

#include <string>

#include "ProgramJourneyTest.h"

namespace {

class ProgramsJourneyTest : public ProgramJourneyTest {};

TEST_F(ProgramsJourneyTest, TheFlickedBroadcastPlaysToItsEndAndACategoryListsItsProgrammes) {
    ASSERT_EQ(run("tab Programs; dump; swipe left; flicker play; dump; play-end; dump; back; row 1 5; dump"), 0)
        << errors.str();
    EXPECT_TRUE(
        shows("navigation bar \"Programs\"\n  left image:velamorvik_navlogo.png\n  right \"Refresh\"\n"
              "table plain\n  section \"Latest broadcasts\"\n"
              "    row \"Morvik i dag 4. september\" \"Distriktsnytt 4. september\" \"Sportsrevyen 4. september\"\n"
              "  section \"Programlist\"\n    row \"Morvik i dag\" >\n"))
        << output.str();
    EXPECT_TRUE(shows("movie player http://stream.vela.test/program/200006.m3u8 (playing)\n")) << output.str();
    EXPECT_TRUE(shows("navigation bar \"Siste sendinger\"\n  back \"Programs\"\n")) << output.str();
    EXPECT_TRUE(shows("    row \"4. September\" \"Distriktsnytt 4. september\"\n")) << output.str();
    EXPECT_TRUE(shows("navigation bar \"Debatt\"\n  back \"Programs\"\n  right \"Refresh\"\n")) << output.str();
    EXPECT_TRUE(shows("    row \"Debatt 3. september\" \"3. September\" (>)\n")) << output.str();
}

TEST_F(ProgramsJourneyTest, ANotificationNamingAProgrammePlaysItBeforeTheTabWasEverShown) {
    ASSERT_EQ(run("push {\"d\": \"s\", \"progid\": 200011}; dump; play-end; dump"), 0) << errors.str();
    EXPECT_TRUE(shows("movie player http://stream.vela.test/program/200011.m3u8 (playing)\n")) << output.str();
    EXPECT_TRUE(shows("    row \"4. September\" \"Sportsrevyen 4. september\"\n")) << output.str();
    EXPECT_TRUE(shows("tab bar: News | Video | [Programs] | Live | More\n")) << output.str();

    // Shown already, and a programme among none of the latest: it plays, and
    // the tab stays as it was when it ends.
    ASSERT_EQ(run("tab Programs; push {\"d\": \"s\", \"progid\": \"200033\"}; dump; play-end; dump"), 0)
        << errors.str();
    EXPECT_TRUE(shows("movie player http://stream.vela.test/program/200033.m3u8 (playing)\n")) << output.str();
    EXPECT_FALSE(shows("navigation bar \"Siste sendinger\"")) << output.str();
}

// Wherever the reader is when the notification is opened (no tab named, or
// deep in the Programs tab), the programme comes up at once; when it ends
// the reader is where they were, and nothing plays later when the Programs
// front page appears.
TEST_F(ProgramsJourneyTest, ANotificationsProgrammePlaysAtOnceWhereverTheReaderIs) {
    struct Case {
        const char* journey;
        const char* afterwards;
    };
    const Case cases[] = {
        {"push {\"progid\": 200012}; dump; play-end; dump; wait 60; tab Programs; dump",
         "web view \"Vela Nyheter\" http://m.vela.test/nyheter?wf=iphoneApp\n"},
        {"tab Programs; row 1 0; push {\"d\": \"s\", \"progid\": 200012}; dump; play-end; dump; back; tab News; "
         "tab Programs; dump",
         "navigation bar \"Morvik i dag\"\n  back \"Programs\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journey);
        ASSERT_EQ(run(c.journey), 0) << errors.str();
        const std::string text = output.str();
        const std::string player = "movie player http://stream.vela.test/program/200012.m3u8 (playing)\n";
        std::size_t first = text.find(player);
        ASSERT_NE(first, std::string::npos) << "shown at once:\n" << text;
        EXPECT_EQ(text.find(player, first + 1), std::string::npos) << "played once:\n" << text;
        EXPECT_NE(text.find(c.afterwards), std::string::npos) << text;
        EXPECT_EQ(text.find("section \"Description\""), std::string::npos) << "no other clip's details:\n" << text;
        EXPECT_NE(text.find("section \"Latest broadcasts\""), std::string::npos) << text;
    }
}

TEST_F(ProgramsJourneyTest, TheStoredProgrammesStayWhenTheNewsroomFails) {
    ASSERT_EQ(run("tab Programs; tab News"), 0) << errors.str();

    ASSERT_EQ(run("tab Programs; dump", {"api.vela.test/*=down"}), 0) << errors.str();
    EXPECT_FALSE(shows("alert")) << output.str();
    EXPECT_TRUE(shows("  section \"Latest broadcasts\"\n")) << output.str();

    ASSERT_EQ(run("tab Programs; pull 80; dump; alert OK", {"api.vela.test/ondemand/*=garbage"}), 0) << errors.str();
    EXPECT_TRUE(
        shows("alert \"Error loading content\": \"The server is not responding, Please try again later\" [OK]\n"))
        << output.str();
    EXPECT_TRUE(shows("    row \"Morvik i dag\" >\n")) << output.str();
}

}  // namespace
