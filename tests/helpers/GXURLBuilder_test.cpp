#include "helpers/GXURLBuilder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "helpers/GXStringAdditions.h"

using platform::Value;

namespace {

std::set<std::string> queryPairs(const std::string& address) {
    std::size_t mark = address.find('?');
    if (mark == std::string::npos) {
        return {};
    }
    std::string query = address.substr(mark + 1, address.find('#') - mark - 1);
    auto pieces = GXStringAdditions::explodeWithSeperator(query, "&");
    return {pieces.begin(), pieces.end()};
}

TEST(GXURLBuilderTest, TakesAnAddressApart) {
    GXURLBuilder builder("http://push.vela.test:8080/api/register?a=1&b=x=y");
    EXPECT_EQ(builder.scheme(), "http");
    EXPECT_EQ(builder.host(), "push.vela.test");
    EXPECT_EQ(builder.port(), 8080);
    EXPECT_EQ(builder.path(), "/api/register");
    EXPECT_EQ(builder.params(), (Value{{"a", "1"}, {"b", "x=y"}}));
}

TEST(GXURLBuilderTest, SettingNothingRemovesAParameter) {
    GXURLBuilder builder = GXURLBuilder::URLBuilderWithString("http://h.test/p?a=1&b=x=y");
    builder.setValue(Value(), "b");
    builder.setValue("3", "c");
    EXPECT_EQ(queryPairs(builder.string()), (std::set<std::string>{"a=1", "c=3"}));
    EXPECT_EQ(builder.string().substr(0, 16), "http://h.test/p?");
}

TEST(GXURLBuilderTest, AddressesComeOutAsTheyWentIn) {
    // Parameters in key order, so the assembled query keeps its order.
    const char* addresses[] = {
        "http://push.vela.test/register?app=morvik&token=ab%20cd",
        "https://host.test:8443/a/b/",
        "http://host.test",
        "http://host.test?k=v",
        "http://[::1]:8080/x?k=v",
        "http://host.test/search?q=a+b&z=%C3%A6",
        "http://host.test:abc/x",  // no port number: stays part of the host
    };
    for (const char* address : addresses) {
        EXPECT_EQ(GXURLBuilder(address).string(), address);
    }
}

TEST(GXURLBuilderTest, UserPasswordAndFragmentAreNotCopied) {
    GXURLBuilder builder("http://user:secret@host.test/x?k=v#top");
    EXPECT_EQ(builder.string(), "http://host.test/x?k=v");
    EXPECT_EQ(builder.username(), "");
    EXPECT_EQ(builder.mark(), "");
}

TEST(GXURLBuilderTest, AssemblesEveryPartInOrder) {
    GXURLBuilder builder("http://host.test/page");
    builder.setUsername("reader");
    builder.setPassword("pw");
    builder.setPort(8080);
    builder.setMark("top");
    builder.setValue("a b&c", "q");  // written exactly as given
    EXPECT_EQ(builder.string(), "http://reader:pw@host.test:8080/page?q=a b&c#top");
    EXPECT_EQ(builder.description(), "<GXURLBuilder: 'http://reader:pw@host.test:8080/page?q=a b&c#top'>");

    builder.setPassword("");
    builder.setPort(std::nullopt);
    EXPECT_EQ(builder.string(), "http://reader@host.test/page?q=a b&c#top");
}

TEST(GXURLBuilderTest, ReadsQueryText) {
    GXURLBuilder builder("http://host.test/");
    builder.updateQueryFromString("a=1&&b=2&a=3&flag&empty=");
    EXPECT_EQ(builder.params(), (Value{{"a", "3"}, {"b", "2"}, {"flag", ""}, {"empty", ""}}));
    builder.updateQueryFromString("");
    EXPECT_EQ(builder.params().count(), 4u);
}

}  // namespace
