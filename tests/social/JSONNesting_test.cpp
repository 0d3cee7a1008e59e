/*
 * Checks that `JSONNesting::isDeeperThan` counts how far brackets and braces open outside string
 * literals and reports whether that passes a limit. It also checks that `FacebookJSON::read` and
 * `FBRequest::errorInAnswer` refuse text nested past `JSONNesting::deepest`. The helpers wrap a 1
 * in the given number of arrays or objects.
 */
#include "social/JSONNesting.h"

#include <gtest/gtest.h>

#include "social/FBRequest.h"
#include "social/FacebookJSON.h"

namespace {

std::string nestedArrays(int depth, const std::string& inside = "1") {
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

std::string nestedObjects(int depth) {
    std::string text;
    for (int level = 0; level < depth; ++level) {
        text += "{\"a\": ";
    }
    return text + "1" + std::string(depth, '}');
}

}  // namespace

// An open [] is depth 1, so it is deeper than 0 but not than 1. Quoted brackets and escaped quotes
// do not count, an escaped backslash still ends its string, and leading closers do not stop a
// later [[ from counting. The 64 and 65 cases show that deepest is 64.
TEST(JSONNestingTest, OnlyArraysAndObjectsOutsideStringsCount) {
    struct Case {
        std::string text;
        int limit;
        bool deeper;
    } cases[] = {
        {"1", 0, false},
        {"[]", 0, true},
        {"[]", 1, false},
        {"[[]]", 1, true},
        {"[{}]", 1, true},
        {"[1, [2], [3]]", 2, false},
        {R"({"a": "[[[[{{{{"})", 1, false},
        {R"(["\"[[[["])", 1, false},
        {R"(["\\", [[]]])", 2, true},
        {"]]]][[", 1, true},
        {nestedArrays(64), JSONNesting::deepest, false},
        {nestedArrays(65), JSONNesting::deepest, true},
        {nestedObjects(65), JSONNesting::deepest, true},
        {std::string(300000, '['), JSONNesting::deepest, true},
    };
    for (const auto& c : cases) {
        // Only the first 40 characters are printed, since one case is 300000 long.
        EXPECT_EQ(JSONNesting::isDeeperThan(c.text, c.limit), c.deeper) << c.text.substr(0, 40) << " / " << c.limit;
    }
}

TEST(JSONNestingTest, TheSocialAnswersNestedTooDeepAreRefusedAsUnreadable) {
    EXPECT_TRUE(FacebookJSON::read(nestedArrays(JSONNesting::deepest)));
    // The outer data object adds one level, so deepest - 1 inside it reaches exactly deepest.
    EXPECT_TRUE(FacebookJSON::read("{\"data\": " + nestedObjects(JSONNesting::deepest - 1) + "}"));
    for (int depth : {JSONNesting::deepest + 1, 10000, 200000}) {
        EXPECT_FALSE(FacebookJSON::read(nestedArrays(depth))) << depth;
        EXPECT_FALSE(FacebookJSON::read(nestedObjects(depth))) << depth;
        std::optional<platform::Value> result;
        auto error = FBRequest::errorInAnswer(200, "{\"data\": " + nestedArrays(depth) + "}", result);
        ASSERT_TRUE(error) << depth;
        // Answers nested too deep are reported as unreadable even with status 200.
        EXPECT_EQ(error->localizedDescription(), "The server's answer could not be read.");
    }
}
