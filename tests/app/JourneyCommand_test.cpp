/*
 * Checks how a journey text is split into commands, each a name and the rest of its piece. Also
 * checks how a push command's JSON text becomes a payload dictionary of platform values.
 */
#include "app/src/JourneyCommand.h"

#include <gtest/gtest.h>

#include "app/src/PushPayload.h"

using platform::Value;

TEST(JourneyCommandTest, CommandsAreSeparatedBySemicolonsAndLines) {
    EXPECT_EQ(JourneyCommand::parseJourney("tab Blog; dump"),
              (std::vector<JourneyCommand>{{"tab", "Blog"}, {"dump", ""}}));
    // Surrounding spaces go but inner spaces of the argument stay. A line starting with # is
    // dropped whole, even past its semicolon, and empty pieces from blank lines or ";;" give no
    // command.
    EXPECT_EQ(JourneyCommand::parseJourney("  tap   More Apps  \n# a comment; not a command\n\n;;alert OK"),
              (std::vector<JourneyCommand>{{"tap", "More Apps"}, {"alert", "OK"}}));
    // The colons, commas and quotes of a JSON argument stay in it unchanged.
    EXPECT_EQ(JourneyCommand::parseJourney("push {\"d\":\"v\",\"url\":\"http://m.vela.test/\"}"),
              (std::vector<JourneyCommand>{{"push", "{\"d\":\"v\",\"url\":\"http://m.vela.test/\"}"}}));
    EXPECT_TRUE(JourneyCommand::parseJourney(" ; \n\t").empty());
    // text() joins name and argument with one space, so the tab comes back as a space.
    EXPECT_EQ(JourneyCommand::parse("row\t0 2").text(), "row 0 2");
}

TEST(PushPayloadTest, JSONObjectsBecomePayloadDictionaries) {
    std::string error;
    auto payload = PushPayload::fromJSON(
        R"({"d": "v", "artikkelid": 12345, "progid": "77", "aps": {"alert": "Nyhet", "badge": 1}, "x": [1.5, true, null]})",
        error);
    ASSERT_TRUE(payload) << error;
    EXPECT_EQ((*payload)["d"], Value("v"));
    // A number without a fraction is kept as an integer, while the quoted "77" stays a string.
    EXPECT_TRUE((*payload)["artikkelid"].isInteger());
    EXPECT_EQ((*payload)["artikkelid"].integer(), 12345);
    EXPECT_EQ((*payload)["progid"], Value("77"));
    EXPECT_EQ((*payload)["aps"]["alert"], Value("Nyhet"));
    EXPECT_EQ((*payload)["x"], Value::array({1.5, true, Value::null()}));

    // Empty text, an array, a bare string, a cut-off object and unquoted keys are each refused,
    // and each leaves an error message.
    for (const char* text : {"", "[]", "\"v\"", "{\"d\": ", "{d: v}"}) {
        error.clear();
        EXPECT_FALSE(PushPayload::fromJSON(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}
