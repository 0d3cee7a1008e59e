/*
 * Tests the text log of journey commands and comments: how lines it cannot write as commands are
 * kept, and how a line limit drops the oldest.
 */
#include "app/browser/JourneyRecord.h"

#include <gtest/gtest.h>

#include "app/src/JourneyCommand.h"

TEST(SimulatorJourneyRecordTest, WhatAJourneyLineCannotHoldBecomesAComment) {
    JourneyRecord journey;
    journey.command("tab", "Blog");
    journey.command("back", "");
    // A command whose argument holds a semicolon or a newline is written as a comment instead,
    // with newlines turned into spaces. Parsing the text back therefore yields only the two plain
    // commands.
    journey.command("type", "Hei; dump");
    journey.command("type", "two\nlines");
    journey.comment("drag on a scroll view\nat (10, 20)");
    EXPECT_EQ(journey.text(),
              "tab Blog\n"
              "back\n"
              "# not a journey line: type Hei; dump\n"
              "# not a journey line: type two lines\n"
              "# drag on a scroll view at (10, 20)\n");
    // Read back, only the commands are followed.
    auto commands = JourneyCommand::parseJourney(journey.text());
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].text(), "tab Blog");
    EXPECT_EQ(commands[1].text(), "back");
}

TEST(SimulatorJourneyRecordTest, TheOldestLinesGiveWayAndTheJourneySaysSo) {
    // With a limit of two lines, the third command pushes out the first and a header counts the
    // lines left out. clear empties everything, header included.
    JourneyRecord journey(2);
    journey.command("wait", "1");
    journey.command("wait", "2");
    journey.command("wait", "3");
    EXPECT_EQ(journey.text(), "# 1 earlier lines left out\nwait 2\nwait 3\n");
    journey.clear();
    EXPECT_EQ(journey.text(), "");
}
