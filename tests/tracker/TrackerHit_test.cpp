/*
 * Checks TrackerHit's percent escaping and the query string each kind of hit builds, which is the
 * text the dispatch appends to the collect URL.
 */
#include "tracker/TrackerHit.h"

#include <gtest/gtest.h>

// Only A–Z, a–z, 0–9 and -._~ stay as they are; every other byte, '/' and '%' included, becomes
// %XX, and non-ASCII letters are escaped byte by byte in UTF-8, so ø becomes %C3%B8.
TEST(TrackerHitTest, EscapesEverythingButUnreservedCharactersAsUTF8) {
    const std::pair<std::string, std::string> cases[] = {
        {"/splash", "%2Fsplash"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b+c&d=e?f#g%h", "a%20b%2Bc%26d%3De%3Ff%23g%25h"},
        {"Sjø «å»", "Sj%C3%B8%20%C2%AB%C3%A5%C2%BB"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(TrackerHit::percentEscaped(text), escaped) << text;
    }
}

TEST(TrackerHitTest, AQueryCarriesTheFieldsOfItsType) {
    TrackerHit pageview = TrackerHit::pageview("UA-1", "/splash/Live", platform::Date(1346752800.25));
    pageview.hitId = "abc-7";
    // The time is written with three decimals, so .25 seconds shows as .250 and a whole second as
    // .000.
    EXPECT_EQ(pageview.queryString(), "account=UA-1&hit=abc-7&type=pageview&path=%2Fsplash%2FLive&time=1346752800.250");

    TrackerHit event = TrackerHit::event("UA-1", "Applikasjon", "First_launch", "", -1, platform::Date(1346752800));
    event.hitId = "abc-8";
    EXPECT_EQ(event.queryString(),
              "account=UA-1&hit=abc-8&type=event&category=Applikasjon&action=First_launch&label=&value=-1"
              "&time=1346752800.000");
}
