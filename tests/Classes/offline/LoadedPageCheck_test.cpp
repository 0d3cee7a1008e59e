// What counts as a page worth storing and showing, and what is a failure
// dressed as an answer.

#include "Classes/offline/LoadedPageCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A complete UTF-8 page. The literal breaks after \xb0 so that the hex escape does not take the
// following C as a further hex digit.
const std::string wholePage =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Været</title>\n</head>\n"
    "<body>\n<p>Sol og 14\xc2\xb0"
    "C i Bergen.</p>\n</body>\n</html>\n";

// Half by byte count, rounded down, which drops the closing html tag.
std::string firstHalf(const std::string& text) { return text.substr(0, text.size() / 2); }

}  // namespace

// Going by the cases, a page needs status 200, an HTML type or none, non-empty valid UTF-8 without
// control characters, and a closing html tag in either case.
TEST(LoadedPageCheckTest, TellsAPageFromAFailureThatLooksLikeAnAnswer) {
    // The random-bytes body is built with its length, 16, so the embedded zero byte stays in the
    // string.
    struct Case {
        const char* what;
        int status;
        std::string type;
        std::string body;
        bool isPage;
    } cases[] = {
        {"a whole page in Norwegian", 200, "text/html", wholePage, true},
        {"a page sent without a type", 200, "", wholePage, true},
        {"a page with an upper-case closing tag", 200, "text/html", "<HTML><BODY>Hei</BODY></HTML>", true},
        {"an error page", 500, "text/html", wholePage, false},
        {"a page not found", 404, "text/html", wholePage, false},
        {"a redirect's own text", 302, "text/html", wholePage, false},
        {"random bytes", 200, "text/html", std::string("\x8f\x01\xfe\xd3<html>\x9c\x00</html>", 16), false},
        {"a byte that no UTF-8 sequence starts with", 200, "text/html", "<html>\xc0\xaf</html>", false},
        {"a control character", 200, "text/html", "<html>\x1b[31m</html>", false},
        {"a sequence cut at the end", 200, "text/html", "<html></html>\xe2\x82", false},
        {"the first half of a page", 200, "text/html", firstHalf(wholePage), false},
        {"plain text", 200, "text/plain", wholePage, false},
        {"a picture", 200, "image/jpeg", wholePage, false},
        {"nothing at all", 200, "text/html", "", false},
    };
    // Each failing case is reported by its description.
    for (const Case& c : cases) {
        EXPECT_EQ(LoadedPageCheck::isPage(c.status, c.type, c.body), c.isPage) << c.what;
    }
}
