#include "Classes/blog/ArticleSearch.h"

#include <gtest/gtest.h>

#include "platform/foundation/Localization.h"

namespace {

TEST(ArticleSearchTest, TheTextIsEscapedAsLatin1) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"fotball", "fotball"},
        {"smør brød", "sm%F8r%20br%F8d"},
        {"Æ Ø Å æ ø å", "%C6%20%D8%20%C5%20%E6%20%F8%20%E5"},
        {"R&B=100%?#", "R%26B%3D100%25%3F%23"},  // nothing of it can end the search text early
        {"a+b/c", "a%2Bb%2Fc"},
        {"a-b_c.d~e", "a-b_c.d~e"},
        {"", ""},
        {"€", "%E2%82%AC"},  // not in Latin-1: its UTF-8 bytes
        {"\xF8l", "%F8l"},   // a byte that is no UTF-8 stays what it is
        {"\xC3", "%C3"},     // a sequence cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArticleSearch::percentEscapedLatin1(c.text), c.escaped) << c.text;
    }
}

TEST(ArticleSearchTest, TheAddressAsksTheArticleAPIForTwentyFiveArticles) {
    EXPECT_EQ(ArticleSearch::searchAddress("api.vela.test", "smør brød"),
              "http://api.vela.test/articles/morvik/?search=sm%F8r%20br%F8d&start=0&count=25&images=e");
    EXPECT_EQ(ArticleSearch::apiHost(), "api.vela.test") << "the package's deployment host";
}

TEST(ArticleSearchTest, TheListIsTitledWithTheLocalisedSearch) {
    platform::Localization::setLanguage("nb");
    EXPECT_EQ(ArticleSearch::listTitle("smør"), "Søk: smør");
    platform::Localization::setLanguage("en");
    EXPECT_EQ(ArticleSearch::listTitle("smør"), "Search: smør");
    platform::Localization::useLanguageFromEnvironment();
}

}  // namespace
