#include "helpers/GXCache/PageResourceReferences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/Regex.h"

namespace {

// The pattern the references were found with before, in ICU.
std::vector<std::string> referencesByPattern(const std::string& html) {
    static const format::Regex pattern = format::Regex::compile(
        "<img.*src=\"((.|\\n)*?)\".*>|<link.*href=\"((.|\\n)*?)\".*>|<script.*src=\"((.|\\n)*?)\".*>");
    std::vector<std::string> found;
    for (const format::RegexMatch& match : pattern.matches(html)) {
        found.push_back(!match.group(1).empty()   ? match.group(1)
                        : !match.group(3).empty() ? match.group(3)
                                                  : match.group(5));
    }
    return found;
}

}  // namespace

TEST(PageResourceReferencesTest, FindsWhatTheICUPatternFinds) {
    const std::string pages[] = {
        "<html><head><link rel=\"stylesheet\" href=\"site.css\"><script src=\"app.js\"></script></head>\n"
        "<body><img src=\"a.jpg\">\n<img alt=\"x\" src=\"b.jpg\" width=\"3\">\n</body></html>",
        // Two tags on a line: the greedy match takes the line's last src.
        "<img src=\"one.jpg\"><img src=\"two.jpg\">\n<img src=\"three.jpg\">",
        // An address over lines; a closing quote without a \">\" after it on its line.
        "<img src=\"bilder/\nsak.jpg\" alt=\"a\">\n<script src=\"x.js\"\n></script>",
        "<img src=\"a.jpg\" \n>\n<img src=\"b.jpg\" >",
        // Carriage returns and the other line terminators end a line; only
        // \\n may be inside an address.
        "<img src=\"a\r.jpg\">\r\n<link href=\"b.css\">\r\n<img\rsrc=\"c.jpg\">",
        "<img src=\"a.jpg\">\xc2\x85<img src=\"b\xe2\x80\xa8.jpg\">\xe2\x80\xa9<script src=\"c.js\">",
        "<img src=\"a\xc2\x85.jpg\">\x0b<img src=\"b\x0c.jpg\">",
        // Repeated attributes, empty addresses, no closing quote or no tag end.
        "<img src=\"\" src=\"x.jpg\">\n<img src=\"\">\n<img src=\"open.jpg>\n<img src=\"a.jpg\"",
        "<link href=\"a.css\" href=\"b.css\" \">\n<script type=\"x\" src=\"s.js\" data-src=\"t.js\">",
        "<IMG SRC=\"upper.jpg\">\n<imgsrc=\"tight.jpg\">\n<img src='single.jpg'>\n<<img src=\"double.jpg\">",
        // Text that is no UTF-8, and Norwegian letters.
        "<img src=\"bl\xe5"
        "b\xe6r.jpg\">\n<img src=\"bl\xc3\xa5"
        "b\xc3\xa6r.jpg\">\n<img src=\"\xe2\x80\">",
        "",
        "no tags at all",
        "<img",
        "<img src=\"",
        "<script src=\"a.js\">\n<script src=\"b.js\">\n",
    };
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        EXPECT_EQ(PageResourceReferences::find(page), referencesByPattern(page));
    }
    EXPECT_EQ(PageResourceReferences::find(pages[0]), (std::vector<std::string>{"site.css", "a.jpg", "b.jpg"}));
}
