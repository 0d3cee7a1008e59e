/*
 * Tests three value types that carry HTTP details. HTTPHeaderFields is a list of name-value pairs
 * matched without regard to case. URLResponse reads the MIME type, character set, declared length
 * and redirect status out of those headers. HostMap decides, for each host name, whether a
 * connection may go and where. URLResponse is built from an address, a status and a header list,
 * here often given as a brace list of pairs, and HostMap's process-wide current map is swapped and
 * restored by one test.
 */
#include <gtest/gtest.h>

#include "platform/foundation/HTTPHeaderFields.h"
#include "platform/foundation/HostMap.h"
#include "platform/foundation/URLResponse.h"

using namespace platform;

namespace {

TEST(HTTPHeaderFieldsTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    HTTPHeaderFields headers;
    // set replaces a field's value, while add appends to it after a comma and a space. Both keep
    // the name as first spelled, so two fields remain.
    headers.set("Content-Type", "text/xml");
    headers.set("content-type", "text/html");
    headers.add("Cache-Control", "no-cache");
    headers.add("CACHE-CONTROL", "no-store");
    EXPECT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers.value("CONTENT-TYPE"), "text/html");
    EXPECT_EQ(headers.fields()[0].first, "Content-Type");
    EXPECT_EQ(headers.value("cache-control"), "no-cache, no-store");
    // remove matches without case, and a missing field reads as an empty value.
    headers.remove("CONTENT-type");
    EXPECT_FALSE(headers.has("Content-Type"));
    EXPECT_EQ(headers.value("Content-Type"), "");
}

// Fields are found by name through an index: taking one out of the middle
// leaves every other found where it is, and one added later after them.
TEST(HTTPHeaderFieldsTest, FieldsStayFoundByNameAfterOthersAreTakenOut) {
    HTTPHeaderFields headers;
    for (int field = 0; field < 5; ++field) {
        headers.add("X-Field-" + std::to_string(field), std::to_string(field));
    }
    // Removing x-field-1 and X-FIELD-3 leaves 0, 2 and 4. Removing an absent name changes nothing.
    headers.remove("x-field-1");
    headers.remove("X-FIELD-3");
    headers.remove("X-Absent");
    // A name removed earlier comes back at the end with its new spelling. Adding to X-Field-4
    // joins onto the existing field in its place.
    headers.add("x-field-1", "again");
    headers.add("X-Field-4", "more");
    const std::pair<std::string, std::string> expected[] = {
        {"X-Field-0", "0"}, {"X-Field-2", "2"}, {"X-Field-4", "4, more"}, {"x-field-1", "again"}};
    ASSERT_EQ(headers.size(), std::size(expected));
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        EXPECT_EQ(headers.fields()[index], expected[index]);
        EXPECT_EQ(headers.value(expected[index].first), expected[index].second);
    }
    // The copy's removal shifts only its own fields, so the copy must still find X-Field-4 and the
    // original still has X-Field-0.
    HTTPHeaderFields copy = headers;
    copy.remove("X-Field-0");
    EXPECT_EQ(copy.value("X-Field-4"), "4, more") << "a copy has an index of its own";
    EXPECT_EQ(headers.value("X-Field-0"), "0");
    EXPECT_NE(copy, headers);
}

struct ContentTypeCase {
    std::string contentType;
    std::string MIMEType;
    std::string encoding;
};

TEST(URLResponseTest, ReadsTheMediaTypeAndTheCharacterSet) {
    // Type and charset come back lower-cased, with quotes dropped, and parameters are found in any
    // order. No charset gives an empty name, and an empty header gives empty answers.
    const ContentTypeCase cases[] = {
        {"text/html; charset=utf-8", "text/html", "utf-8"},
        {"Text/XML;Charset=\"ISO-8859-1\"", "text/xml", "iso-8859-1"},
        {"multipart/form-data; boundary=x; charset=utf-8", "multipart/form-data", "utf-8"},
        {"image/jpeg", "image/jpeg", ""},
        {"", "", ""},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.contentType);
        URLResponse response("http://m.vela.test/", 200, {{"content-type", example.contentType}});
        EXPECT_EQ(response.MIMEType(), example.MIMEType);
        EXPECT_EQ(response.textEncodingName(), example.encoding);
    }
}

TEST(URLResponseTest, ExpectedContentLengthIsUnknownUnlessDeclaredPlainly) {
    // Surrounding spaces are allowed. A negative number, trailing text or a missing header gives
    // unknownLength.
    const std::pair<std::string, std::int64_t> cases[] = {
        {"881", 881},
        {" 12 ", 12},
        {"0", 0},
        {"", URLResponse::unknownLength},
        {"-5", URLResponse::unknownLength},
        {"12abc", URLResponse::unknownLength},
    };
    for (const auto& [declared, expected] : cases) {
        SCOPED_TRACE(declared);
        HTTPHeaderFields headers;
        // The empty case leaves the header out entirely rather than sending it empty.
        if (!declared.empty()) {
            headers.set("Content-Length", declared);
        }
        EXPECT_EQ(URLResponse("http://m.vela.test/", 200, headers).expectedContentLength(), expected);
    }
}

TEST(URLResponseTest, OnlyRedirectStatusesWithAnAddressAreRedirects) {
    // A redirect needs both a redirect status and a Location header, whose name is matched without
    // case. Status 304 is not counted even with an address.
    EXPECT_TRUE(URLResponse("u", 302, {{"Location", "http://m.vela.test/"}}).isRedirect());
    EXPECT_TRUE(URLResponse("u", 307, {{"location", "/x"}}).isRedirect());
    EXPECT_FALSE(URLResponse("u", 302, {}).isRedirect());
    EXPECT_FALSE(URLResponse("u", 304, {{"Location", "/x"}}).isRedirect());
    EXPECT_FALSE(URLResponse("u", 200, {{"Location", "/x"}}).isRedirect());
}

TEST(HostMapTest, SendsMappedHostsToTheTargetAndNothingElseAnywhere) {
    HostMap map({"m.vela.test", "WWW.vela.test"}, "127.0.0.1", 8080);
    // A mapped name, in any case, gets a rule made of the name as asked, two colons, then the
    // target host and port. Loopback names get an empty rule. Every other name gets none,
    // including one that only begins with a mapped name.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"m.vela.test", "m.vela.test::127.0.0.1:8080"},
        {"www.VELA.test", "www.VELA.test::127.0.0.1:8080"},
        {"127.0.0.1", ""},
        {"localhost", ""},
        {"[::1]", ""},
        {"vela.no", std::nullopt},
        {"m.vela.test.evil.example", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [host, rule] : cases) {
        SCOPED_TRACE(host);
        EXPECT_EQ(map.connectRuleFor(host), rule);
    }
}

TEST(HostMapTest, AMapWithoutATargetReachesOnlyLoopback) {
    HostMap map;
    map.addHostName("m.vela.test");
    // Without a target even a mapped name gets no rule, while loopback keeps its empty one.
    EXPECT_EQ(map.connectRuleFor("m.vela.test"), std::nullopt);
    EXPECT_EQ(map.connectRuleFor("127.0.0.1"), "");
}

TEST(HostMapTest, ReadsTheTargetAsHostAndPort) {
    HostMap map;
    EXPECT_TRUE(map.setTarget("127.0.0.1:8080"));
    EXPECT_EQ(map.targetHost(), "127.0.0.1");
    EXPECT_EQ(map.targetPort(), 8080);
    // Each rejected target lacks a host, a port, or a numeric port no greater than 65535.
    for (const std::string bad : {"127.0.0.1", ":80", "127.0.0.1:", "127.0.0.1:http", "127.0.0.1:70000"}) {
        EXPECT_FALSE(map.setTarget(bad)) << bad;
    }
    EXPECT_EQ(map.targetPort(), 8080) << "a bad target leaves the old one";
}

TEST(HostMapTest, TheCurrentMapIsACopy) {
    // The current map is saved and put back so that other tests see it unchanged.
    HostMap saved = HostMap::current();
    HostMap::setCurrent(HostMap({"a.vela.test"}, "127.0.0.1", 1234));
    HostMap copy = HostMap::current();
    // Changing the copy must not reach the current map, and contains matches without case.
    copy.addHostName("b.vela.test");
    EXPECT_FALSE(HostMap::current().contains("b.vela.test"));
    EXPECT_TRUE(HostMap::current().contains("A.vela.test"));
    HostMap::setCurrent(saved);
}

}  // namespace
