/*
 * Checks TokenReader, a cursor over a text. take consumes a token only when the remaining text
 * starts with it, and a miss leaves the position unchanged. takeAny tries several tokens in the
 * order given and takes the first that matches. skip moves ahead a number of characters but stops
 * at the end.
 */
#include "platform/foundation/TokenReader.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TokenReaderTest, TakesATokenOnlyFromTheFrontAndGoesOnAfterIt) {
    TokenReader fields("dd MMM yyyy");
    EXPECT_FALSE(fields.take("MMM")) << "not at the front";
    EXPECT_FALSE(fields.take("dd MMM yyyy HH")) << "longer than the text";
    EXPECT_EQ(fields.rest(), "dd MMM yyyy") << "nothing taken by a miss";
    EXPECT_TRUE(fields.take("dd "));
    EXPECT_TRUE(fields.take("MMM "));
    EXPECT_EQ(fields.rest(), "yyyy");
    // The empty token matches at any position and moves nothing.
    EXPECT_TRUE(fields.take(""));
    EXPECT_TRUE(fields.take("yyyy"));
    EXPECT_TRUE(fields.atEnd());
    EXPECT_FALSE(fields.take("y"));
}

TEST(TokenReaderTest, TakesTheFirstOfSeveralTokensThatStartsTheText) {
    struct Case {
        const char* text;
        const char* restAfter;  // nullptr: none taken
    };
    for (Case c : {Case{"EEEE, d", "d"}, Case{"EEE, d", "d"}, Case{"EE, d", nullptr}, Case{"", nullptr}}) {
        SCOPED_TRACE(c.text);
        TokenReader fields(c.text);
        bool taken = fields.takeAny({"EEEE, ", "EEE, "});
        EXPECT_EQ(taken, c.restAfter != nullptr);
        EXPECT_EQ(fields.rest(), c.restAfter ? c.restAfter : c.text);
    }
    TokenReader zone("zzzz");
    // "z" matches first, so only one character is taken, even though "zzzz" would match the whole
    // text.
    EXPECT_TRUE(zone.takeAny({"z", "zzzz"}));
    EXPECT_EQ(zone.rest(), "zzz") << "the tokens are tried in the order given";
}

TEST(TokenReaderTest, SkipsNoFurtherThanTheEnd) {
    TokenReader digits("2012");
    digits.skip(2);
    EXPECT_EQ(digits.rest(), "12");
    // Skipping 5 with 2 left stops at the end.
    digits.skip(5);
    EXPECT_TRUE(digits.atEnd());
}
