/*
 * Checks that HTMLDocument turns sloppy, empty, foreign-encoded and garbage markup into a tree
 * addressed by integer element handles, and that its queries, serialisers, address resolution and
 * edits behave as a browser's do. The parse helper supplies a fixed page address, so relative
 * links resolve against its directory. Handle 0 stands for no element.
 */
#include "platform/ui/HTMLDocument.h"

#include <gtest/gtest.h>

using platform::HTMLDocument;

namespace {
std::shared_ptr<HTMLDocument> parse(const std::string& html, const std::string& URL = "http://m.vela.test/a/b.html") {
    return HTMLDocument::parse(html, URL);
}
}  // namespace

TEST(HTMLDocumentTest, TakesCarelessHTMLAsABrowserWould) {
    auto document = parse(
        "<title>Tittel</title><p class=lead>En<p>To<br>Tre<div>Fire</div><unknown>Fem</unknown>"
        "<script>var x = '<p>ikke</p>';</script>");
    // Unclosed p tags close at the next p, so two paragraphs exist, and head and body are created
    // though the source names neither.
    EXPECT_EQ(document->elementsByTagName("p").size(), 2u);
    EXPECT_NE(document->body(), 0);
    EXPECT_NE(document->head(), 0);
    EXPECT_EQ(document->title(), "Tittel");
    // textLines takes at most 10 lines and skips script content; the script's p tags stay raw
    // text, returned unescaped by both textContent and innerHTML.
    EXPECT_EQ(document->textLines(10), (std::vector<std::string>{"En", "To", "Tre", "Fire", "Fem"}))
        << "scripts are not read as text";
    EXPECT_EQ(document->textContent(document->elementsByTagName("script")[0]), "var x = '<p>ikke</p>';");
    EXPECT_EQ(document->innerHTML(document->elementsByTagName("script")[0]), "var x = '<p>ikke</p>';")
        << "script text is written back as it was";
}

TEST(HTMLDocumentTest, WritesTextBackEscapedAsBrowsersDo) {
    auto document = parse("<body><p title='a \"b\" &amp; c'>1 &lt; 2 &amp;&nbsp;3 &gt; 0 <img src=x.jpg></p></body>");
    int paragraph = document->elementsByTagName("p")[0];
    // Entities decode in text, &nbsp; becoming U+00A0; serialising escapes <, >, & and the
    // non-breaking space back, quotes attribute values and writes inner quotes as &quot;.
    EXPECT_EQ(document->textContent(paragraph), "1 < 2 &\u00a03 > 0 ");
    EXPECT_EQ(document->innerHTML(paragraph), "1 &lt; 2 &amp;&nbsp;3 &gt; 0 <img src=\"x.jpg\">");
    EXPECT_EQ(document->outerHTML(paragraph),
              "<p title=\"a &quot;b&quot; &amp; c\">1 &lt; 2 &amp;&nbsp;3 &gt; 0 <img src=\"x.jpg\"></p>");
    // Attribute names match in any case; a missing attribute gives an empty optional.
    EXPECT_EQ(document->attribute(paragraph, "TITLE"), "a \"b\" & c");
    EXPECT_FALSE(document->attribute(paragraph, "id"));
}

TEST(HTMLDocumentTest, AddressesAreReadAgainstThePageOrItsBase) {
    auto page = parse("<p>x</p>");
    // A relative path resolves against the page's directory, a leading slash against the host
    // root, a leading // against the page's scheme; surrounding spaces are trimmed, a bare query
    // replaces only the query, spaces become %20 and another scheme is left as is.
    EXPECT_EQ(page->resolveURL("c.jpg"), "http://m.vela.test/a/c.jpg");
    EXPECT_EQ(page->resolveURL("/c.jpg"), "http://m.vela.test/c.jpg");
    EXPECT_EQ(page->resolveURL("//static.vela.test/c.jpg"), "http://static.vela.test/c.jpg");
    EXPECT_EQ(page->resolveURL(" ?q=1 "), "http://m.vela.test/a/b.html?q=1");
    EXPECT_EQ(page->resolveURL("min side.html"), "http://m.vela.test/a/min%20side.html");
    EXPECT_EQ(page->resolveURL("mailto:tips@vela.test"), "mailto:tips@vela.test");

    // A base element's href takes the place of the page address.
    auto based = parse("<head><base href=\"http://static.vela.test/bilder/\"></head><body></body>");
    EXPECT_EQ(based->resolveURL("c.jpg"), "http://static.vela.test/bilder/c.jpg");
}

TEST(HTMLDocumentTest, FindsElementsByTagClassAndId) {
    auto document = parse(
        "<div id=main><p class=\"lead  big\">A</p><p class=lead>B</p><P class=big>C</P></div>"
        "<p id=main>D</p>");
    // Joins the text of the given elements in order, so each expectation reads as one string.
    auto texts = [&](const std::vector<int>& elements) {
        std::string out;
        for (int element : elements) {
            out += document->textContent(element);
        }
        return out;
    };
    // Tag names match in any case; classes match as whitespace-separated tokens, every given token
    // must be present in any order, and an empty class list matches nothing.
    EXPECT_EQ(texts(document->elementsByTagName("P")), "ABCD");
    EXPECT_EQ(texts(document->elementsByClassName("lead")), "AB");
    EXPECT_EQ(texts(document->elementsByClassName("big lead")), "A");
    EXPECT_EQ(texts(document->elementsByClassName("")), "");
    // Two elements share the id main, and the first in document order, the div, is returned.
    int main = document->elementById("main");
    EXPECT_EQ(document->tagName(main), "div") << "the first element with the id";
    // Passing main as the root limits the search to its descendants: three paragraphs, and "*"
    // finds the same three.
    EXPECT_EQ(texts(document->elementsByTagName("p", main)), "ABC");
    EXPECT_EQ(document->elementsByTagName("*", main).size(), 3u);
    EXPECT_EQ(document->elementById("none"), 0);
    EXPECT_EQ(document->parent(document->elementsByTagName("p")[0]), main);
}

TEST(HTMLDocumentTest, ElementsTakenOutOfThePageStayReadable) {
    auto document = parse("<div id=box><b>old</b></div>");
    int box = document->elementById("box");
    int old = document->elementsByTagName("b")[0];
    // The replaced b element is detached, yet its handle still answers with its tag and text; only
    // its parent becomes 0.
    document->setInnerHTML(box, "<i>new</i> <em>text</em>");
    EXPECT_EQ(document->innerHTML(box), "<i>new</i> <em>text</em>");
    EXPECT_EQ(document->tagName(old), "b");
    EXPECT_EQ(document->textContent(old), "old");
    EXPECT_EQ(document->parent(old), 0);
    // setTextContent escapes markup, so the text comes back as entities.
    document->setTextContent(box, "<plain>");
    EXPECT_EQ(document->innerHTML(box), "&lt;plain&gt;");
    // An unknown handle and handle 0 both give empty strings.
    EXPECT_EQ(document->tagName(12345), "");
    EXPECT_EQ(document->innerHTML(0), "");
}

TEST(HTMLDocumentTest, ReadsThePagesDeclaredCharacterSet) {
    // The meta charset, or the charset passed to parse, decides how the title's bytes are decoded;
    // an unknown charset name leaves UTF-8 text readable, and title whitespace is trimmed and
    // collapsed to single spaces.
    auto latin = parse("<html><head><meta charset=\"iso-8859-1\"><title>Bl\xe5\x62\xe6r</title></head></html>");
    EXPECT_EQ(latin->title(), "Blåbær");
    auto told = HTMLDocument::parse("<title>Bl\xe5\x62\xe6r</title>", "http://x.test/", "ISO-8859-1");
    EXPECT_EQ(told->title(), "Blåbær");
    auto utf8 = parse("<title>  Blåbær \n og   fløte </title>");
    EXPECT_EQ(utf8->title(), "Blåbær og fløte");
    auto unknown = HTMLDocument::parse("<title>Blåbær</title>", "http://x.test/", "no-such-charset");
    EXPECT_EQ(unknown->title(), "Blåbær");
}

TEST(HTMLDocumentTest, AnEmptyPageIsStillADocument) {
    // Even empty input yields a body, and setTitle gives the empty page a title.
    auto document = parse("");
    EXPECT_NE(document->body(), 0);
    EXPECT_EQ(document->title(), "");
    EXPECT_TRUE(document->textLines(3).empty());
    document->setTitle("Ny");
    EXPECT_EQ(document->title(), "Ny");
}

TEST(HTMLDocumentTest, GarbageIsReadWithoutHarm) {
    std::string garbage;
    // Builds 4096 bytes from the loop index followed by broken tags and entities; the test asserts
    // only that a body exists and that every call returns.
    for (int i = 0; i < 4096; ++i) {
        garbage += static_cast<char>((i * 7919) % 256);
    }
    garbage += "<title>\xff\xfe bad\0 bytes</title><p><<<>>>&&&;;<a href=\"\x01\x02\">x</a>";
    auto document = parse(garbage);
    EXPECT_NE(document->body(), 0);
    for (int element : document->elementsByTagName("*")) {
        document->innerHTML(element);
        document->textContent(element);
    }
    document->html();
    document->textLines(100);
    for (int anchor : document->elementsByTagName("a")) {
        document->resolveURL(document->attribute(anchor, "href").value_or(""));
    }
}
