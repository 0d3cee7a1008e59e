/*
 * Checks AgeFormatter::timeSincePublished with the article cell's own input and output formatters,
 * against a fixed clock and Oslo as the default zone, across zone offsets, both spellings of the
 * month and text that is no date.
 */
#include "Classes/frontpage/AgeFormatter.h"

#include <gtest/gtest.h>

#include "Classes/frontpage/ArticleTableViewCell.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/TimeZone.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

// 2012-09-04 12:00 UTC, 14:00 in Oslo.
constexpr double noon = 1'346'760'000;

// Every test runs with English labels, Oslo as the default zone and the clock fixed at noon.
class AgeFormatterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Localization::setLanguage("en");
        TimeZone::setDefault("Europe/Oslo");
    }
    TestEnvironment environment{noon};
};

TEST_F(AgeFormatterTest, AgesFollowTheSharedRuleWhateverTheMonthSpellingAndZone) {
    auto input = ArticleTableViewCell::makeInputDateFormatter();
    auto output = ArticleTableViewCell::makeOutputDateFormatter();
    struct Case {
        const char* date;
        const char* age;
    };
    // Worked cases: 13:30 +0200 is 11:30 UTC, 30 minutes back; 11:45 +0100 is 10:45 UTC, 75
    // minutes, shown as "1 hour ago". 01:00 +0200 falls before midnight UTC, yet it is "Today"
    // because the day is judged in Oslo.
    const Case cases[] = {
        {"Tue, 04 Sep 2012 11:59:00 GMT", "1 minute ago"},  {"Tue, 04 Sept 2012 13:30:00 +0200", "30 minutes ago"},
        {"Tue, 04 Sept 2012 11:45:00 +0100", "1 hour ago"}, {"Tue, 04 Sep 2012 07:00:00 GMT", "5 hours ago"},
        {"Tue, 04 Sep 2012 01:00:00 +0200", "Today"},       {"Mon, 03 Sep 2012 08:00:00 -0500", "Yesterday"},
        {"Sat, 01 Sept 2012 12:00:00 GMT", "1. September"}, {"ikke en dato", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(AgeFormatter::timeSincePublished(c.date, *input, *output), c.age);
    }
}

}  // namespace
