/*
 * Pins the reading rules of Value. Missing keys and lookups nested under them give nothing, zero,
 * false or empty text. Presence is asked with has, apart from the stored value. Each kind converts
 * to integer, real and flag in a fixed way. Copies share no nested storage, and numbers compare by
 * value.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

using platform::Array;
using platform::Value;

TEST(ValueTest, MissingKeysReadAsNothingZeroFalseAndEmpty) {
    Value dictionary = {{"present", "text"}};
    EXPECT_TRUE(dictionary["absent"].isNone());
    EXPECT_EQ(dictionary["absent"].integer(), 0);
    EXPECT_EQ(dictionary["absent"].real(), 0.0);
    EXPECT_FALSE(dictionary["absent"].flag());
    EXPECT_EQ(dictionary["absent"].string(), "");
    // Indexing further into a missing value, by key or by position, still gives nothing rather
    // than failing.
    EXPECT_TRUE(dictionary["absent"]["deeper"][3].isNone());
    EXPECT_FALSE(dictionary.has("absent"));
    EXPECT_TRUE(dictionary.has("present"));
}

TEST(ValueTest, PresenceIsTestedApartFromTheValue) {
    Value header = {{"showWeather", false}, {"nothing", Value::null()}};
    EXPECT_TRUE(header.has("showWeather"));
    EXPECT_FALSE(header["showWeather"].flag());
    EXPECT_TRUE(header.has("nothing"));
    EXPECT_TRUE(header["nothing"].isNull());
}

TEST(ValueTest, NumericReadings) {
    struct Case {
        Value value;
        long long integer;
        double real;
        bool flag;
    };
    // Text is read from its leading digits after spaces, so 42 minutes gives 42. The flag of text
    // is not simply real() != 0, since 0.5 reads false while YES reads true. A real truncates, so
    // 2.9 gives 2.
    const Case cases[] = {
        {Value("300"), 300, 300.0, true}, {Value("  42 minutes"), 42, 42.0, true},
        {Value("-7"), -7, -7.0, true},    {Value("abc"), 0, 0.0, false},
        {Value("YES"), 0, 0.0, true},     {Value("true"), 0, 0.0, true},
        {Value("NO"), 0, 0.0, false},     {Value("0"), 0, 0.0, false},
        {Value("0.5"), 0, 0.5, false},    {Value(2.9), 2, 2.9, true},
        {Value(0.0), 0, 0.0, false},      {Value(true), 1, 1.0, true},
        {Value(12), 12, 12.0, true},      {Value(), 0, 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.description());
        EXPECT_EQ(c.value.integer(), c.integer);
        EXPECT_DOUBLE_EQ(c.value.real(), c.real);
        EXPECT_EQ(c.value.flag(), c.flag);
    }
}

TEST(ValueTest, CopiesAreIndependent) {
    Value original = {{"items", Value::array({1, 2})}};
    Value copy = original;
    // Changing the copy's nested array must leave the original's two items alone.
    copy.mutableDictionary()["items"].append(3);
    EXPECT_EQ(original["items"].count(), 2u);
    EXPECT_EQ(copy["items"].count(), 3u);
    EXPECT_EQ(copy["items"][2].integer(), 3);
    EXPECT_FALSE(original == copy);
}

TEST(ValueTest, NumbersCompareByValue) {
    EXPECT_EQ(Value(3), Value(3.0));
    // Text never equals a number, even when it has the same digits.
    EXPECT_FALSE(Value("3") == Value(3));
    EXPECT_EQ(Value(12).string(), "12");
    EXPECT_EQ(Value(0.25).string(), "0.25");
}
