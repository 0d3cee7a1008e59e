/*
 * Checks that GXPercentEscapes turns spaces, quotes, angle brackets, braces, "%", control
 * characters and non-ASCII characters into %XX escapes of their UTF-8 bytes. Address characters
 * such as "/", "?", "&", "#", "=" and the unreserved marks stay as written, and an empty text
 * stays empty.
 */
#include "helpers/GXPercentEscapes.h"

#include <gtest/gtest.h>

TEST(GXPercentEscapesTest, EscapesWhatCannotStandInAnAddress) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    for (const Case& c : {
             Case{"/splash/Video/id/12 - Storm i nord/video", "/splash/Video/id/12%20-%20Storm%20i%20nord/video"},
             Case{"/splash/Været", "/splash/V%C3%A6ret"},
             Case{"/webview/m.vela.test/nyheter?wf=iphoneApp&a=1#top",
                  "/webview/m.vela.test/nyheter?wf=iphoneApp&a=1#top"},
             Case{"100% \"sikker\" <b>{x}|^`\\", "100%25%20%22sikker%22%20%3Cb%3E%7Bx%7D%7C%5E%60%5C"},
             Case{"a-b_c.d!e~f*g'h(i)j;k:l@m=n+o$p,q", "a-b_c.d!e~f*g'h(i)j;k:l@m=n+o$p,q"},
             Case{"line\nbreak\ttab", "line%0Abreak%09tab"},
             Case{"", ""},
         }) {
        EXPECT_EQ(GXPercentEscapes::stringByAddingPercentEscapes(c.text), c.escaped) << c.text;
    }
}
