/*
 * Checks StreamResolverAnswer::streamURL against a table of response bodies paired with the
 * address each should yield for programme 82018. Each failure case should give the empty string: a
 * missing closing tag, another or missing progId, another element, a nested element, a non-http
 * scheme, an empty or spaced host, or a bare address.
 */
#include "Classes/shared/StreamResolverAnswer.h"

#include <gtest/gtest.h>

// Answers of a resolver service other than ours: only a complete stream
// element for the id asked, holding one http address, counts.
TEST(StreamResolverAnswerTest, OnlyAWellFormedAnswerForTheIdGivesAnAddress) {
    // The last body is built with an explicit length of 48 so that it keeps the NUL byte after
    // "s.test/" and the text following it; without the length the literal would end at the NUL.
    const std::pair<std::string, std::string> cases[] = {
        {"<stream progId=\"82018\">http://stream.vela.test/a.m3u8</stream>", "http://stream.vela.test/a.m3u8"},
        {"<?xml version=\"1.0\"?>\n<stream progId=\"82018\">\n  https://s.test/a?b=1&amp;c=2\n</stream>",
         "https://s.test/a?b=1&c=2"},
        {"<stream progId=\"82018\"><![CDATA[http://s.test/a.m3u8]]></stream>", "http://s.test/a.m3u8"},
        {"<stream progId=\"82018\">http://stream.vela.test/live/vela-ny", ""},
        {"<stream progId=\"82019\">http://stream.vela.test/a.m3u8</stream>", ""},
        {"<stream>http://stream.vela.test/a.m3u8</stream>", ""},
        {"<error progId=\"82018\">no stream</error>", ""},
        {"<stream progId=\"82018\"><url>http://s.test/a.m3u8</url></stream>", ""},
        {"<stream progId=\"82018\">javascript:alert(1)</stream>", ""},
        {"<stream progId=\"82018\">http://</stream>", ""},
        {"<stream progId=\"82018\">http:///path</stream>", ""},
        {"<stream progId=\"82018\">http://a b/c</stream>", ""},
        {"<stream progId=\"82018\"></stream>", ""},
        {"http://stream.vela.test/a.m3u8", ""},
        {"", ""},
        {std::string("<stream progId=\"82018\">http://s.test/\0x</stream>", 48), ""},
    };
    for (const auto& [body, address] : cases) {
        // Streaming the body into the failure message names which row failed.
        EXPECT_EQ(StreamResolverAnswer::streamURL(body, 82018), address) << body;
    }
}
