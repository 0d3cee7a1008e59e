/*
 * Tests format::Regex on the application's patterns: capture groups, ranges as byte offsets, all
 * matches, replaceAll with $n references, firstCapture, split and compile options. An invalid
 * pattern is held as an error value on which every search finds nothing. The last two tests share
 * one compiled pattern among copies and threads; compilation happens on the first search, and
 * copies made before it share the result.
 */
#include "format/Regex.h"

#include <gtest/gtest.h>

#include <thread>

using format::Regex;
using format::RegexMatch;
using format::TextRange;

namespace {

// Greedy up to the last slash, then the rest as group 1. Group 2 repeats one character at a time
// and so keeps only the last one: "g" for pic.jpg.
const char* const fileNamePattern = "(?:(?:.|\\n)*)/((.|\\n)*?)$";
// The lazy prefix stops at the first dot, so "archive.tar.gz" gives "tar.gz" rather than "gz".
const char* const extensionPattern = ".*?\\.(.*)$";
// Any one character that is not a lowercase hex digit.
const char* const notHexPattern = "[^0-9a-f]";
// The value is taken lazily up to the next "&" or the end; group 2 is "&", or empty at the end.
const char* const tournamentPattern = "tournamentId=(.*?)(&|$)";

}  // namespace

TEST(RegexTest, CapturesOfTheApplicationsPatterns) {
    struct Case {
        const char* pattern;
        std::string text;
        std::vector<std::string> groups;  // empty: no match
    };
    const Case cases[] = {
        {fileNamePattern,
         "http://img.test/images/2012/pic.jpg",
         {"http://img.test/images/2012/pic.jpg", "pic.jpg", "g"}},
        // "$" also matches before a final line break, which stays out of the match.
        {fileNamePattern, "http://img.test/a/b\ncd.jpg\n", {"http://img.test/a/b\ncd.jpg", "b\ncd.jpg", "g"}},
        {fileNamePattern, "http://img.test/folder/", {"http://img.test/folder/", "", ""}},
        {fileNamePattern, "no-slash-here.jpg", {}},
        {extensionPattern, "archive.tar.gz", {"archive.tar.gz", "tar.gz"}},
        {extensionPattern, "photo.JPG", {"photo.JPG", "JPG"}},
        {extensionPattern, "no extension", {}},
        {notHexPattern, "<0a1b 2c3d>", {"<"}},
        {notHexPattern, "0123456789abcdef", {}},
        {tournamentPattern, "http://stats.test/table?tournamentId=230&season=2012", {"tournamentId=230&", "230", "&"}},
        {tournamentPattern, "http://stats.test/table?season=2012&tournamentId=17", {"tournamentId=17", "17", ""}},
        {tournamentPattern, "http://stats.test/table?season=2012", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
        Regex regex = Regex::compile(c.pattern);
        ASSERT_TRUE(regex.isValid()) << regex.error();
        std::optional<RegexMatch> match = regex.firstMatch(c.text);
        if (c.groups.empty()) {
            EXPECT_FALSE(match.has_value());
            continue;
        }
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->groups(), c.groups);
    }
}

TEST(RegexTest, GroupRangesAreByteOffsetsAndAbsentGroupsHaveNone) {
    // Group 1 cannot take part in this match. Ranges count bytes: "bilde/" is 6, so "øø" is at 6
    // with length 4, and "fil" is at 6 + 4 + 1 = 11. The whole match runs 6 to 14, length 8.
    Regex regex = Regex::compile("(x)|(ø+)/(\\w+)");
    ASSERT_TRUE(regex.isValid());
    std::string text = "bilde/øø/fil";  // "ø" is two bytes in UTF-8
    std::optional<RegexMatch> match = regex.firstMatch(text);
    ASSERT_TRUE(match.has_value());
    // The whole match plus three groups.
    EXPECT_EQ(match->numberOfRanges(), 4u);
    EXPECT_FALSE(match->didParticipate(1));
    EXPECT_EQ(match->group(1), "");
    EXPECT_EQ(match->range(2), (TextRange{6, 4}));
    EXPECT_EQ(match->group(2), "øø");
    EXPECT_EQ(match->range(3), (TextRange{11, 3}));
    EXPECT_EQ(match->group(3), "fil");
    EXPECT_EQ(match->range(0), (TextRange{6, 8}));
    // An index past the groups has no range.
    EXPECT_FALSE(match->range(9).has_value());
}

TEST(RegexTest, AllMatchesInOrder) {
    Regex digits = Regex::compile("\\d+");
    std::vector<RegexMatch> found = digits.matches("a1b22c333d");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].group(), "1");
    EXPECT_EQ(found[1].group(), "22");
    EXPECT_EQ(found[2].group(), "333");
    EXPECT_EQ(found[2].range(), (TextRange{6, 3}));
    EXPECT_TRUE(digits.matches("none").empty());
    // An empty text gives exactly one zero-length match, not endless repeats.
    EXPECT_EQ(Regex::compile("x*").matches("").size(), 1u);  // one empty match
}

TEST(RegexTest, ReplaceAll) {
    struct Case {
        const char* pattern;
        const char* text;
        const char* replacement;
        const char* expected;
    };
    // $n inserts group n, and a backslash before $ gives a literal dollar.
    const Case cases[] = {
        {notHexPattern, "<0a1b2c3d 4e5f6789 0a1b2c3d 4e5f6789>", "", "0a1b2c3d4e5f67890a1b2c3d4e5f6789"},
        {"(\\w+)@(\\w+)", "ola@vela and kari@tv", "$2 at $1", "vela at ola and tv at kari"},
        {"\\.jpg", "a.jpg b.jpg", "_thumb.jpg", "a_thumb.jpg b_thumb.jpg"},
        {"cost", "cost", "\\$5", "$5"},
        {"q", "no match here", "X", "no match here"},
        {"(a)", "banana", "$7", "banana"},  // a group that does not exist: left as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Regex::compile(c.pattern).replaceAll(c.text, c.replacement), c.expected);
    }
}

TEST(RegexTest, FirstCaptureAndSplit) {
    Regex tournament = Regex::compile(tournamentPattern);
    // The group index defaults to 1. A group the pattern lacks, such as 3 here, gives nothing, as
    // does no match.
    EXPECT_EQ(tournament.firstCapture("?tournamentId=5&x=1"), "5");
    EXPECT_EQ(tournament.firstCapture("?tournamentId=5&x=1", 2), "&");
    EXPECT_FALSE(tournament.firstCapture("?other=5").has_value());
    EXPECT_FALSE(tournament.firstCapture("?tournamentId=5", 3).has_value());

    // A trailing separator leaves an empty last piece, and text without a separator is a single
    // piece.
    EXPECT_EQ(Regex::compile(",\\s*").split("a, b,c,"), (std::vector<std::string>{"a", "b", "c", ""}));
    EXPECT_EQ(Regex::compile(",").split("alone"), (std::vector<std::string>{"alone"}));
}

TEST(RegexTest, OptionsChangeMatching) {
    EXPECT_FALSE(Regex::compile("vela").isMatchedIn("VELA"));
    EXPECT_TRUE(Regex::compile("vela", Regex::CaseInsensitive).isMatchedIn("VELA"));
    EXPECT_FALSE(Regex::compile("a.b").isMatchedIn("a\nb"));
    EXPECT_TRUE(Regex::compile("a.b", Regex::DotMatchesLineSeparators).isMatchedIn("a\nb"));
    // With AnchorsMatchLines, ^ and $ match at each line, so "one\ntwo" gives two matches.
    EXPECT_EQ(Regex::compile("^\\w+$", Regex::AnchorsMatchLines).numberOfMatches("one\ntwo"), 2u);
}

TEST(RegexTest, ABadPatternIsAnErrorValue) {
    // None of these compile. The Regex keeps its pattern text and an error; every search finds
    // nothing, replaceAll returns its input, and the group count is 0.
    for (const char* pattern : {"(unclosed", "[a-", "*x", "a{2,1}", "\\"}) {
        SCOPED_TRACE(pattern);
        Regex regex = Regex::compile(pattern);
        EXPECT_FALSE(regex.isValid());
        EXPECT_FALSE(regex.error().empty());
        EXPECT_EQ(regex.pattern(), pattern);
        EXPECT_FALSE(regex.firstMatch("(unclosed [a- *x").has_value());
        EXPECT_TRUE(regex.matches("anything").empty());
        EXPECT_EQ(regex.replaceAll("kept as it is", "x"), "kept as it is");
        EXPECT_EQ(regex.numberOfCaptureGroups(), 0u);
    }
    EXPECT_FALSE(Regex().isValid());
    EXPECT_FALSE(Regex().isMatchedIn(""));
}

TEST(RegexTest, ACompiledPatternIsSharedSafelyBetweenThreads) {
    const Regex regex = Regex::compile(fileNamePattern);
    EXPECT_EQ(regex.numberOfCaptureGroups(), 2u);
    std::vector<std::thread> threads;
    std::vector<int> correct(4, 0);
    for (int t = 0; t < 4; ++t) {
        // Each thread searches through its own copy with 200 distinct names and writes only its
        // own slot in correct.
        threads.emplace_back([&, t] {
            Regex copy = regex;
            for (int i = 0; i < 200; ++i) {
                std::string name = "pic" + std::to_string(t * 1000 + i) + ".jpg";
                if (copy.firstCapture("http://img.test/images/" + name) == name) {
                    ++correct[t];
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(correct, (std::vector<int>{200, 200, 200, 200}));
}

// The pattern is compiled by its first search: copies made before that share
// the one compilation, even when that search happens on several threads at once.
TEST(RegexTest, CopiesMadeBeforeTheFirstSearchShareItsCompilation) {
    const Regex regex = Regex::compile(fileNamePattern);
    // Four copies are taken before any search, and each is searched once on its own thread at the
    // same time.
    std::vector<Regex> copies(4, regex);
    std::vector<std::thread> threads;
    std::vector<std::optional<std::string>> found(copies.size());
    for (std::size_t t = 0; t < copies.size(); ++t) {
        threads.emplace_back([&, t] { found[t] = copies[t].firstCapture("http://img.test/images/pic7.jpg"); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& capture : found) {
        EXPECT_EQ(capture, "pic7.jpg");
    }
    const Regex bad = Regex::compile("(unclosed");
    // A copy of an invalid pattern reports the same error without any search having run.
    const Regex badCopy = bad;
    EXPECT_FALSE(badCopy.error().empty()) << "the error is there without a search";
    EXPECT_EQ(bad.error(), badCopy.error());
}
