/*
 * Checks StringFormat's printf-style conversions over Value arguments, including %@ objects,
 * positional arguments, conversion of arguments between kinds, missing or unknown conversions, and
 * caps on huge widths and precisions.
 */
#include "platform/foundation/StringFormat.h"

#include <gtest/gtest.h>

using platform::Array;
using platform::Data;
using platform::Date;
using platform::StringFormat;
using platform::Value;

TEST(StringFormatTest, ConversionsAsTheApplicationWritesThem) {
    struct Case {
        const char* pattern;
        Array arguments;
        const char* expected;
    };
    // Each argument is converted to what its conversion needs: "42" reads as 42, 2.9 truncates to
    // 2, and -1 wraps to 32 bits for %u and 64 bits for %lu. %c takes a string's first character,
    // and dates print in UTC without fractions. Missing arguments print (null) or zero, and
    // unknown conversions stay as written.
    const Case cases[] = {
        {"%@_headlines", {"Blogg"}, "Blogg_headlines"},
        {"/splash/%@/%@", {"Nyheter", "Sport"}, "/splash/Nyheter/Sport"},
        {"%d %@ %@", {59, "minutes", "ago"}, "59 minutes ago"},
        {"DELETE FROM %@ WHERE id=%d", {"html", 12}, "DELETE FROM html WHERE id=12"},
        {"%i|%ld|%lld|%li", {-1, 2, 3000000000LL, 4}, "-1|2|3000000000|4"},
        {"%d", {"42"}, "42"},
        {"%d", {2.9}, "2"},
        {"%u", {-1}, "4294967295"},
        {"%lu", {-1}, "18446744073709551615"},
        {"%x %X %o", {255, 255, 8}, "ff FF 10"},
        {"%05d|%-4d|%4d", {42, 7, 7}, "00042|7   |   7"},
        {"%f", {0.5}, "0.500000"},
        {"%.2f %.0f %e", {3.14159, 2.5, 1500.0}, "3.14 2 1.500000e+03"},
        {"%g", {"0.25"}, "0.25"},
        {"100%% sure", {}, "100% sure"},
        {"%2$@ before %1$@", {"first", "second"}, "second before first"},
        {"%1$@ and %1$@ again", {"echo"}, "echo and echo again"},
        {"%c%c", {'O', "Kay"}, "OK"},
        {"%s", {"text"}, "text"},
        {"[%5@] [%-5@] [%.2@]", {"ab", "ab", "abcdef"}, "[   ab] [ab   ] [ab]"},
        {"%*d", {4, 7}, "   7"},
        {"%@ %@ %@", {true, 2.5, 7}, "1 2.5 7"},
        {"%@", {Value(Date(1335866400))}, "2012-05-01 10:00:00 +0000"},
        {"%@", {Value(Date(1335866400.75))}, "2012-05-01 10:00:00 +0000"},
        {"%@", {Value::null()}, "<null>"},
        {"missing: %@ %d %f", {}, "missing: (null) 0 0.000000"},
        {"unknown %y and %", {1}, "unknown %y and %"},
        {"%3$@", {"a"}, "(null)"},
        {"plain text", {"ignored"}, "plain text"},
        {"Været: %@", {"sol"}, "Været: sol"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringFormat::format(c.pattern, c.arguments), c.expected) << c.pattern;
    }
}

TEST(StringFormatTest, ContainersWriteTheirDescription) {
    Value list = Value::array({"a", 1});
    EXPECT_EQ(platform::stringWithFormat("%@", {list}), list.description());
    EXPECT_EQ(StringFormat::objectText(Value(Data{0x01, 0xAB})), Value(Data{0x01, 0xAB}).description());
}

TEST(StringFormatTest, BrokenPatternsDoNotOverrun) {
    // The width is capped, so the output stops at 1024 characters; 1026 for the precision matches
    // "1." followed by 1024 digits.
    EXPECT_EQ(StringFormat::format("%99999999999d", {1}).size(), 1024u);
    EXPECT_EQ(StringFormat::format("%.99999999999f", {1.0}).size(), 1026u);
    // A position past the last argument prints (null), like any other missing argument.
    EXPECT_EQ(StringFormat::format("%99999999999$@", {"a"}), "(null)");
    EXPECT_EQ(StringFormat::format("%0$@", {"a"}), "a") << "position 0 reads as no position";
    EXPECT_EQ(StringFormat::format("%l", {1}), "%l");
}
