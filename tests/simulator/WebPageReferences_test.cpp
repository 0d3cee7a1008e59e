/*
 * Checks WebPageReferences. `resolve` turns a reference from a page into a full, normalised
 * address against the page's own address, or into an empty string when the reference is not to be
 * followed. `of` collects the `src` and `href` values of HTML in document order and resolves each
 * one. `decodedPath` gives an address's percent-decoded path with dot segments removed.
 */
#include "app/browser/WebPageReferences.h"

#include <gtest/gtest.h>

TEST(WebPageReferencesTest, AddressesAreWrittenInFullAsABrowserWritesThem) {
    // The base has a query so the cases can show which references keep it: only the bare fragment
    // does, while a bare query replaces it and any path drops it.
    const std::string base = "http://m.vela.test/artikkel/politikk/12345.html?visning=mobil";
    struct Case {
        std::string reference;
        std::string resolved;
    } cases[] = {
        {"bilde.jpg", "http://m.vela.test/artikkel/politikk/bilde.jpg"},
        {"./bilder/a.png?s=2", "http://m.vela.test/artikkel/politikk/bilder/a.png?s=2"},
        {"../../css/mobil.css", "http://m.vela.test/css/mobil.css"},
        {"../../../../css/mobil.css", "http://m.vela.test/css/mobil.css"},
        {"/img/logo.png", "http://m.vela.test/img/logo.png"},
        {"//IMG.Vela.test/a b.png", "http://img.vela.test/a%20b.png"},
        {"HTTP://M.VELA.TEST", "http://m.vela.test/"},
        {"  http://m.vela.test/x/./y/../z.png  ", "http://m.vela.test/x/z.png"},
        {"smør.png", "http://m.vela.test/artikkel/politikk/sm%C3%B8r.png"},
        {"?side=2", "http://m.vela.test/artikkel/politikk/12345.html?side=2"},
        {"#topp", "http://m.vela.test/artikkel/politikk/12345.html?visning=mobil#topp"},
        {"javascript:alert(1)", ""},
        {"data:image/png;base64,AAAA", ""},
        {"mailto:tips@vela.test", ""},
        {"http://user@m.vela.test/", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebPageReferences::resolve(c.reference, base), c.resolved) << c.reference;
    }
    EXPECT_EQ(WebPageReferences::resolve("bilde.jpg", ""), "") << "a relative address needs the page's own";
}

TEST(WebPageReferencesTest, TheDocumentsSourcesAndLinksAreFoundInEveryWayOfQuoting) {
    // The markup mixes single, double and missing quotes, an upper-case SRC, a newline and spaces
    // around =, an alt whose text looks like src=, and a data-src attribute. Only the four real
    // values must come back, in document order, with &amp; read as & before resolving.
    const std::string html =
        "<html><head><link rel=\"stylesheet\" href='/css/mobil.css'></head>"
        "<body><img SRC=bilde.jpg alt=\"src=ikke.png\"><img\nsrc = \"a.png?x=1&amp;y=2\">"
        "<p data-src=\"no.png\">A picture</p>"
        "<a href=\"http://blogg.vela.test/innlegg\">blog</a></body></html>";
    EXPECT_EQ(
        WebPageReferences::of(html, "http://m.vela.test/artikkel/1.html"),
        (std::vector<std::string>{"http://m.vela.test/css/mobil.css", "http://m.vela.test/artikkel/bilde.jpg",
                                  "http://m.vela.test/artikkel/a.png?x=1&y=2", "http://blogg.vela.test/innlegg"}));
}

TEST(WebPageReferencesTest, APathIsReadDecodedAndWithoutItsDotSegments) {
    EXPECT_EQ(WebPageReferences::decodedPath("http://m.vela.test/%5Fnewsroom/fault?route=x"), "/_newsroom/fault");
    // The %2e%2e is decoded to .. before dot segments are removed, so it climbs out of /a.
    EXPECT_EQ(WebPageReferences::decodedPath("http://m.vela.test/a/%2e%2e/_newsroom/tips"), "/_newsroom/tips");
    // An address with no path reads as the root.
    EXPECT_EQ(WebPageReferences::decodedPath("http://m.vela.test"), "/");
    EXPECT_EQ(WebPageReferences::decodedPath("file:///etc/passwd"), "");
}
