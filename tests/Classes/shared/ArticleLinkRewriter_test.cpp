/*
 * Checks ArticleLinkRewriter::rewriteLink: URLRewriteRules search-and-replace pairs run in list
 * order, each on the result of the one before; surrounding whitespace is trimmed, and
 * iPhoneParameter is appended when present.
 */
#include "Classes/shared/ArticleLinkRewriter.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
// One rewrite rule as the defines hold it: a search text and its replacement.
Value rule(const std::string& search, const std::string& replace) {
    return Value{{"search", search}, {"replace", replace}};
}
}  // namespace

TEST(ArticleLinkRewriterTest, RulesApplyInTheirOrderEachOnTheResultOfTheOneBefore) {
    Value defines{{"URLRewriteRules", Value::array({rule("http://www.vela.test/", "http://m.vela.test/"),
                                                    rule("http://m.vela.test/", "http://m.vela.test/app/")})}};
    // www becomes m, then the second rule turns m into m/app, giving m/app/a/1; in reverse order
    // the m rule finds nothing yet, and the result stops at m/a/1.
    EXPECT_EQ(ArticleLinkRewriter::rewriteLink("http://www.vela.test/a/1", defines), "http://m.vela.test/app/a/1");

    Value reversed{{"URLRewriteRules", Value::array({rule("http://m.vela.test/", "http://m.vela.test/app/"),
                                                     rule("http://www.vela.test/", "http://m.vela.test/")})}};
    EXPECT_EQ(ArticleLinkRewriter::rewriteLink("http://www.vela.test/a/1", reversed), "http://m.vela.test/a/1");
}

TEST(ArticleLinkRewriterTest, TrimsAndAppendsTheParameter) {
    struct Case {
        std::string link;
        Value defines;
        std::string address;
    } cases[] = {
        {"  http://blogg.vela.test/x\n", Value{{"iPhoneParameter", "?wf=iphoneApp"}},
         "http://blogg.vela.test/x?wf=iphoneApp"},
        {"\thttp://blogg.vela.test/x \r\n", Value(), "http://blogg.vela.test/x"},
        {"http://blogg.vela.test/x", Value{{"iPhoneParameter", ""}}, "http://blogg.vela.test/x"},
        {"a-a-a", Value{{"URLRewriteRules", Value::array({rule("a", "aa"), rule("", "never")})}}, "aa-aa-aa"},
        {"http://x.test/ ", Value{{"URLRewriteRules", Value::array({rule(" ", "%20")})}}, "http://x.test/%20"},
        {"", Value{{"iPhoneParameter", "?wf=iphoneApp"}}, "?wf=iphoneApp"},
        {"http://x.test/", Value{{"URLRewriteRules", "not a list"}}, "http://x.test/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArticleLinkRewriter::rewriteLink(c.link, c.defines), c.address) << c.link;
    }
}
