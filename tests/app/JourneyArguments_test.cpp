/*
 * Checks how JourneyArguments reads command arguments. Three static readers each turn one text
 * into a number of their own kind: a whole number, an amount or a bounded decimal. An instance
 * built from the argument text splits it into words and reads a section and row pair from them.
 */
#include "app/src/JourneyArguments.h"

#include <gtest/gtest.h>

#include <optional>

// Every command reads its numbers here: one table for what is and is not a
// number of each kind.
TEST(JourneyArgumentsTest, NumbersAreTakenOnlyWhenWrittenInFull) {
    // Each column is what one reader should give for the same text, and nullopt means that reader
    // refuses it.
    struct Case {
        const char* text;
        std::optional<int> counting;
        std::optional<double> amount;
        std::optional<double> latitude;  // within 90
    };
    // All three readers refuse surrounding spaces, a leading plus, trailing letters, nan and inf.
    // 99999999999 is larger than an int holds, so it fails as a counting number but is still an
    // amount.
    const Case cases[] = {
        {"0", 0, 0.0, 0.0},
        {"12", 12, 12.0, 12.0},
        {"2.5", std::nullopt, 2.5, 2.5},
        {"-3", std::nullopt, std::nullopt, -3.0},
        {"90", 90, 90.0, 90.0},
        {"-90.5", std::nullopt, std::nullopt, std::nullopt},
        {"1800", 1800, 1800.0, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"12ab", std::nullopt, std::nullopt, std::nullopt},
        {" 12", std::nullopt, std::nullopt, std::nullopt},
        {"12 ", std::nullopt, std::nullopt, std::nullopt},
        {"+5", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"99999999999", std::nullopt, 99999999999.0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JourneyArguments::countingNumber(c.text), c.counting);
        EXPECT_EQ(JourneyArguments::amount(c.text), c.amount);
        // The bound holds on both sides of zero: -3 passes, while -90.5 and 1800 are refused.
        EXPECT_EQ(JourneyArguments::decimalWithin(c.text, 90), c.latitude);
    }
}

TEST(JourneyArgumentsTest, SectionAndRowAreTwoCountingNumbersAndNothingMore) {
    using SectionAndRow = std::optional<std::pair<int, int>>;
    struct Case {
        const char* text;
        SectionAndRow expected;
    };
    // A pair needs exactly two counting numbers, with any whitespace around and between them, so "
    // 1\t3  " gives (1, 3). One number, three numbers, a negative or a fraction gives nullopt.
    const Case cases[] = {
        {"0 2", std::pair{0, 2}}, {"  1\t3  ", std::pair{1, 3}}, {"0", std::nullopt},     {"0 2 4", std::nullopt},
        {"0 -2", std::nullopt},   {"a 2", std::nullopt},         {"0 2.5", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JourneyArguments(c.text).sectionAndRow(), c.expected);
    }
}

TEST(JourneyArgumentsTest, WordsAreSplitOnAnyWhitespace) {
    JourneyArguments words(" velasport\tmaps  \n mail ");
    ASSERT_EQ(words.wordCount(), 3u);
    EXPECT_EQ(words.word(0), "velasport");
    EXPECT_EQ(words.word(2), "mail");
    // Asking for a word past the end gives an empty word rather than failing.
    EXPECT_EQ(words.word(3), "") << "past the last word";
    EXPECT_EQ(JourneyArguments("").wordCount(), 0u);
}
