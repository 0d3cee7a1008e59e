#include "app/browser/ScreenChanges.h"

#include <gtest/gtest.h>

// What the page shows is compared after each turn that ran work: only a
// difference is a change, so a screen read again unchanged (the page's own
// reading) wakes no page. A change not seen yet is told at once; once
// closed, nothing waits.
TEST(ScreenChangesTest, OnlyWhatLooksDifferentIsAChange) {
    ScreenChanges changes;
    struct Step {
        const char* shown;
        long count;
    };
    const Step steps[] = {
        {"tab News", 1}, {"tab News", 1}, {"tab News, a spinner", 2}, {"tab News", 3}, {"tab News", 3},
    };
    for (const Step& step : steps) {
        changes.compare(step.shown);
        EXPECT_EQ(changes.count(), step.count) << step.shown;
    }
    changes.changed();  // an event for the log
    EXPECT_EQ(changes.count(), 4);
    EXPECT_EQ(changes.waitBeyond(3, 3600), 4);
    changes.close();
    EXPECT_EQ(changes.waitBeyond(4, 3600), 4);
    EXPECT_EQ(changes.waiting(), 0);
}
