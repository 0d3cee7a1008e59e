/*
 * Checks SimulatorEventLog, a bounded log that keeps only its most recent events but numbers every
 * recorded event from one. since(n) returns the kept events numbered above n. A detail longer than
 * longestDetail is cut at a UTF-8 character boundary and ends with an ellipsis.
 */
#include "app/browser/SimulatorEventLog.h"

#include <gtest/gtest.h>

TEST(SimulatorEventLogTest, KeepsTheLatestEventsNumberedSinceTheStart) {
    // With room for 3 and five records, events 1 and 2 are dropped and 3 to 5 stay, while
    // lastNumber still reports 5.
    SimulatorEventLog log(3);
    for (int index = 1; index <= 5; ++index) {
        log.record("page view", "/page/" + std::to_string(index));
    }
    EXPECT_EQ(log.lastNumber(), 5);
    auto kept = log.since(0);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.front().number, 3);
    EXPECT_EQ(kept.front().detail, "/page/3");
    EXPECT_EQ(kept.back().number, 5);
    // A reader who saw up to 4 gets only what came after.
    auto later = log.since(4);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later.front().detail, "/page/5");
    EXPECT_TRUE(log.since(5).empty());
}

TEST(SimulatorEventLogTest, ALongDetailIsCutBetweenCharacters) {
    SimulatorEventLog log;
    // "ø" is two bytes: the cut falls inside one of them.
    std::string detail = "a";
    while (detail.size() < SimulatorEventLog::longestDetail + 10) {
        detail += "ø";
    }
    log.record("opened", detail);
    std::string kept = log.since(0).front().detail;
    EXPECT_LE(kept.size(), SimulatorEventLog::longestDetail + std::string("…").size());
    EXPECT_EQ(kept.substr(kept.size() - std::string("…").size()), "…");
    std::string text = kept.substr(0, kept.size() - std::string("…").size());
    // The kept text is "a" followed by whole two-byte characters, so an odd length shows that no
    // character was split.
    EXPECT_EQ(text.size() % 2, 1u) << "a whole number of two-byte characters after the \"a\"";
    EXPECT_EQ(text.substr(text.size() - 2), "ø");
}
