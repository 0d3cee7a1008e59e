/*
 * Checks the GXStringAdditions text helpers against tables of input and expected output: entity
 * decoding, tag stripping, break conversion, whitespace collapsing and trimming, counting and
 * splitting. Each row is checked on its own, with the input printed on failure.
 */
#include "helpers/GXStringAdditions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of a table: the text given to a helper and the text it should return.
struct Case {
    std::string input;
    std::string expected;
};

using S = GXStringAdditions;

TEST(GXStringAdditionsTest, DecodesEntitiesAndLeavesEverythingElseAsWritten) {
    // Named references need their ";" and are case-sensitive, numeric ones do not, and only a
    // lowercase "x" starts a hex number. A code point keeps its low 16 bits, so 65601 becomes 65,
    // "A"; NUL and lone surrogate halves become U+FFFD, and a single pass turns "&amp;amp;" into
    // "&amp;".
    const Case cases[] = {
        {"Fish &amp; chips", "Fish & chips"},
        {"&apos;&quot;&lt;&gt;", "'\"<>"},
        {"&#229;", "å"},
        {"&#xe5;", "å"},
        {"&aring;", "å"},
        {"&#xE5;", "å"},
        {"&#XE5;", "&#XE5;"},  // only a lowercase x introduces a hexadecimal number
        {"&#;", "&#;"},
        {"AT&T", "AT&T"},
        {"&foo;", "&foo;"},
        {"&AMP;", "&AMP;"},  // names are case-sensitive
        {"&Aring;&aring;", "Åå"},
        {"&amp", "&amp"},  // a named reference needs its ";"
        {"Tom &amp Jerry", "Tom &amp Jerry"},
        {"&#65", "A"},  // a numeric reference does not
        {"&#65abc;", "Aabc;"},
        {"&#x4a;&#x4A;", "JJ"},
        {"&#65601;", "A"},        // 65601 keeps its low 16 bits: 65
        {"&#128512;", "\uF600"},  // 0x1F600 keeps 0xF600
        {"&#xyz;", "&#xyz;"},
        {"&#abc def", "&#abc def"},
        {"&#foo&amp;bar;", "&#foo&amp;bar;"},  // an unreadable number swallows up to the ";"
        {"& ", "& "},
        {"a & b &", "a & b &"},
        {"&amp;amp;", "&amp;"},  // one pass only
        {"&lang;&rang;", "\u2329\u232A"},
        {"&nbsp;&laquo;&ndash;&hellip;&euro;", "\u00A0«–…€"},
        {"&#0;&#xD800;", "\uFFFD\uFFFD"},  // no NUL, no lone surrogate half in UTF-8
        {"æøå &amp; ÆØÅ", "æøå & ÆØÅ"},
        {"", ""},
        {"no references here", "no references here"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::stringByDecodingXMLEntities(c.input), c.expected) << c.input;
    }
}

TEST(GXStringAdditionsTest, EveryHTML4NamedReferenceDecodes) {
    struct Reference {
        const char* name;
        char32_t codePoint;
    };
    const Reference references[] = {
#include "helpers/GXNamedCharacterReferences.inc"
    };
    // The included table pairs each HTML 4 named reference with its code point, and the count of
    // 252 guards against a cut-short table.
    ASSERT_EQ(std::size(references), 252u);
    for (const auto& reference : references) {
        std::string written = std::string("<&") + reference.name + ";>";
        std::string decoded = S::stringByDecodingXMLEntities(written);
        ASSERT_GE(decoded.size(), 3u) << written;
        EXPECT_EQ(decoded.front(), '<');
        EXPECT_EQ(decoded.back(), '>');
        // Wrapping the reference in "<" and ">" shows that it was decoded in place without eating
        // its neighbours.
        EXPECT_NE(decoded, written) << written;
        // Numeric references are decoded by other code; both must agree.
        std::string numeric = "<&#" + std::to_string(reference.codePoint) + ";>";
        EXPECT_EQ(decoded, S::stringByDecodingXMLEntities(numeric)) << written;
    }
}

TEST(GXStringAdditionsTest, StripsTagsToSpacesExceptPlainInlineTags) {
    // Only the lowercase, attribute-free inline tags listed here vanish; every other tag,
    // including "<b>", "<EM>" and an anchor with attributes, becomes one space. A "<" with no
    // later ">" is kept, and anything between a "<" and a later ">" is removed.
    const Case cases[] = {
        {"Hello <b>world</b>", "Hello  world "},
        {"Hello <em>world</em>", "Hello world"},
        {"<span>x</span><strong>y</strong>", "xy"},
        // An anchor with attributes is a tag like any other.
        {"a <a href=\"/x\">link</a> b", "a  link b"},
        {"<p>Para</p><br/>", " Para  "},
        {"x <b> y <b>", "x   y  "},
        {"<EM>x</EM>", " x "},
        {"a < b", "a < b"},  // no ">" after the "<"
        {"3 < 4 and 5 > 2", "3   2"},
        {"plain text", "plain text"},
        {"<>", " "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::stringByStrippingTags(c.input), c.expected) << c.input;
    }
}

TEST(GXStringAdditionsTest, BreaksBecomeLineFeeds) {
    // Only lowercase "<br>", "<br/>" and "<br />" become line feeds; "<BR>" is left as written.
    EXPECT_EQ(S::br2nl("a<br>b<br/>c<br />d<BR>e"), "a\nb\nc\nd<BR>e");
    EXPECT_EQ(S::br2nl("none"), "none");
}

TEST(GXStringAdditionsTest, CollapsesWhitespaceRuns) {
    // Runs of whitespace, including line and paragraph separators, NEL and form feed, collapse to
    // one space and the ends are trimmed; a no-break space and a vertical tab are kept.
    const Case cases[] = {
        {"  a \n\n b\t", "a b"},
        {"", ""},
        {" \t\r\n ", ""},
        {"one", "one"},
        {"x  ", "x"},
        {"a\u2028b\u2029c\u0085d\fe\r\nf", "a b c d e f"},
        {"a\u00A0b", "a\u00A0b"},  // a no-break space is kept
        {"a\vb", "a\vb"},
        {"æ  ø\n\nå", "æ ø å"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S::stringByRemovingNewLinesAndWhitespace(c.input), c.expected) << c.input;
    }
}

TEST(GXStringAdditionsTest, TrimsWhitespaceAndNewlines) {
    // clang-format off
    const Case leftCases[] = {
        {"  \n\tabc  ", "abc  "},
        {"\u00A0\u3000x y", "x y"},
        {"   ", ""},
        {"", ""},
        {"abc", "abc"},
    };
    // clang-format on
    for (const auto& c : leftCases) {
        // Unlike the collapsing above, trimming treats a no-break space and an ideographic space
        // as whitespace.
        EXPECT_EQ(S::ltrim(c.input), c.expected) << c.input;
    }
    // clang-format off
    const Case bothCases[] = {
        {"  Hello\n", "Hello"},
        {"\u2028 x \u00A0", "x"},
        {" \n ", ""},
        {"a b", "a b"},
        {"\xff x \xff", "\xff x \xff"},  // malformed bytes are kept, not trimmed
        {" \u00A0 \t\u3000x\u2028 \u00A0\n", "x"},  // ASCII and other spaces mixed
        {"\n\u00E6 \u00F8\n", "\u00E6 \u00F8"},
    };
    // clang-format on
    for (const auto& c : bothCases) {
        EXPECT_EQ(S::stringByTrimmingWhitespaceAndNewlines(c.input), c.expected) << c.input;
    }
}

TEST(GXStringAdditionsTest, CountsNonOverlappingOccurrences) {
    // Counting does not overlap: "aaaa" holds "aa" twice and "aaa" holds it once; an empty pattern
    // counts 0.
    EXPECT_EQ(S::countOccurencesOf("aaaa", "aa"), 2);
    EXPECT_EQ(S::countOccurencesOf("aaa", "aa"), 1);
    EXPECT_EQ(S::countOccurencesOf("a,b,c", ","), 2);
    EXPECT_EQ(S::countOccurencesOf("æøæ", "æ"), 2);
    EXPECT_EQ(S::countOccurencesOf("abc", ""), 0);
    EXPECT_EQ(S::countOccurencesOf("", "a"), 0);
}

TEST(GXStringAdditionsTest, ExplodesAtEachSeparatorCharacter) {
    using Pieces = std::vector<std::string>;
    // Each character of the separator text splits on its own, so adjacent separators give an empty
    // piece, and "ø" and "æ" split on whole characters.
    EXPECT_EQ(S::explodeWithSeperator("a,b;;c", ",;"), (Pieces{"a", "b", "", "c"}));
    EXPECT_EQ(S::explodeWithSeperator(",a,", ","), (Pieces{"", "a", ""}));
    EXPECT_EQ(S::explodeWithSeperator("abc", ","), (Pieces{"abc"}));
    EXPECT_EQ(S::explodeWithSeperator("", ","), (Pieces{""}));
    EXPECT_EQ(S::explodeWithSeperator("aæbøc", "øæ"), (Pieces{"a", "b", "c"}));
}

}  // namespace
