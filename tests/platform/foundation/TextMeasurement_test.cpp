/*
 * Checks text measurement and layout: the width of one run, line height, wrapping between words
 * and inside an over-long word, newlines, and how each LineBreakMode shortens text that does not
 * fit. sizeWithFont takes text, a font, a bounding width and height, a break mode and an optional
 * line limit. It returns the width, height, lines, numberOfLines and truncated. Where a test needs
 * a width, it measures a known prefix with widthOfText, so the expected break point follows the
 * installed fonts rather than fixed numbers.
 */
#include "platform/foundation/TextMeasurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace platform;

namespace {
// The first field selects bold, as bold17 and the weight test show; the second is the point size.
const TextMeasurement::Font system17{false, 17};
const TextMeasurement::Font bold17{true, 17};

// The ellipsis U+2026 is three bytes in UTF-8, so the check compares the last three bytes of the
// string.
bool endsWithEllipsis(const std::string& text) {
    return text.size() >= 3 && text.compare(text.size() - 3, 3, "\u2026") == 0;
}
}  // namespace

TEST(TextMeasurementTest, FontsOfTheSystemAreThere) {
    // The remaining assertions only hold with real fonts. A 17-point font is expected to give a
    // line height between 18 and 22.
    ASSERT_TRUE(TextMeasurement::fontsAvailable());
    double lineHeight = TextMeasurement::lineHeight(system17);
    EXPECT_GT(lineHeight, 18);
    EXPECT_LT(lineHeight, 22);
}

TEST(TextMeasurementTest, OneLineGrowsWithSizeAndWeight) {
    auto regular = TextMeasurement::sizeWithFont("Loading...", system17);
    auto bold = TextMeasurement::sizeWithFont("Loading...", bold17);
    auto large = TextMeasurement::sizeWithFont("Loading...", {false, 34});
    EXPECT_GT(regular.width, 50);
    EXPECT_GT(bold.width, regular.width);
    // Doubling the size roughly doubles the width, within 2 units.
    EXPECT_NEAR(large.width, 2 * regular.width, 2);
    // The height of one line is the line height rounded up to a whole unit.
    EXPECT_EQ(regular.height, std::ceil(TextMeasurement::lineHeight(system17)));
    EXPECT_EQ(regular.numberOfLines, 1);
    EXPECT_EQ(TextMeasurement::sizeWithFont("", system17).width, 0);
    EXPECT_GT(TextMeasurement::widthOfText("iii", system17) * 2, 0);
    // In a proportional font, three narrow letters measure less than three wide ones.
    EXPECT_LT(TextMeasurement::widthOfText("iii", system17), TextMeasurement::widthOfText("WWW", system17));
}

TEST(TextMeasurementTest, WrapsBetweenWords) {
    double twoWords = TextMeasurement::widthOfText("Storm hits", system17);
    // The bound is the width of "Storm hits" plus one, so those two words fit together and the
    // third word cannot join them.
    auto layout = TextMeasurement::sizeWithFont("Storm hits the north coast", system17, twoWords + 1, 1000,
                                                LineBreakMode::WordWrap);
    ASSERT_GE(layout.numberOfLines, 2);
    EXPECT_EQ(layout.lines[0], "Storm hits");
    EXPECT_LE(layout.width, std::ceil(twoWords + 1));
    // Height is the line count times the line height, rounded up. Subtracting 1e-9 keeps a product
    // that should be whole, but lands a hair above it, from rounding up one unit too far.
    EXPECT_EQ(layout.height, std::ceil(layout.numberOfLines * TextMeasurement::lineHeight(system17) - 1e-9));
    EXPECT_FALSE(layout.truncated);
}

TEST(TextMeasurementTest, AWordWiderThanTheLineIsBrokenInside) {
    double width = TextMeasurement::widthOfText("Mellom", system17);
    // The bound is exactly the width of "Mellom", so the one long word must be broken inside,
    // after those six letters.
    auto layout = TextMeasurement::sizeWithFont("Mellomstatlig", system17, width, 1000, LineBreakMode::WordWrap);
    ASSERT_GE(layout.numberOfLines, 2);
    EXPECT_EQ(layout.lines[0], "Mellom");
    EXPECT_LE(layout.width, std::ceil(width));
}

TEST(TextMeasurementTest, UnboundedHeightTakesEveryLine) {
    // The test expects each word on its own line at width 40. With the largest double as the
    // height, none of the lines is dropped.
    auto layout = TextMeasurement::sizeWithFont("one two three four five six", system17, 40,
                                                std::numeric_limits<double>::max(), LineBreakMode::WordWrap);
    EXPECT_EQ(layout.numberOfLines, 6);
}

TEST(TextMeasurementTest, NewlinesEndLines) {
    // The empty line between two newlines is kept as an empty string, not dropped.
    auto layout = TextMeasurement::sizeWithFont("One\nTwo\n\nFour", system17, 300, 1000, LineBreakMode::WordWrap);
    EXPECT_EQ(layout.lines, (std::vector<std::string>{"One", "Two", "", "Four"}));
}

TEST(TextMeasurementTest, TextThatDoesNotFitIsShortenedAtTheEnd) {
    std::string text = "Regjeringen legger fram et nytt forslag til statsbudsjett for neste år i dag";
    double lineHeight = TextMeasurement::lineHeight(system17);
    // The height fits two lines plus 3 units but not a third line, so TailTruncation ends the
    // second line with an ellipsis and reports truncated.
    auto twoLines = TextMeasurement::sizeWithFont(text, system17, 150, lineHeight * 2 + 3,
                                                  LineBreakMode::TailTruncation);
    EXPECT_EQ(twoLines.numberOfLines, 2);
    EXPECT_TRUE(twoLines.truncated);
    EXPECT_TRUE(endsWithEllipsis(twoLines.lines[1])) << twoLines.lines[1];
    EXPECT_LE(twoLines.width, 150);

    // The last argument caps the layout at one line, even though the height of 1000 would allow
    // more.
    auto byLineCount = TextMeasurement::sizeWithFont(text, system17, 150, 1000, LineBreakMode::TailTruncation, 1);
    EXPECT_EQ(byLineCount.numberOfLines, 1);
    EXPECT_TRUE(endsWithEllipsis(byLineCount.lines[0]));

    // With exactly two lines of height, WordWrap drops the rest silently.
    auto clipped = TextMeasurement::sizeWithFont(text, system17, 150, lineHeight * 2, LineBreakMode::WordWrap);
    EXPECT_EQ(clipped.numberOfLines, 2);
    EXPECT_FALSE(endsWithEllipsis(clipped.lines[1])) << "word wrapping cuts without a mark";
}

TEST(TextMeasurementTest, HeadAndMiddleTruncationKeepTheOtherEnds) {
    std::string text = "begin-of-a-rather-long-address-end";
    // The width fits only the first part of the text. Height 20 and a limit of one line force a
    // single shortened line.
    double width = TextMeasurement::widthOfText("begin-of-a-rat", system17);
    auto head = TextMeasurement::sizeWithFont(text, system17, width, 20, LineBreakMode::HeadTruncation, 1);
    auto middle = TextMeasurement::sizeWithFont(text, system17, width, 20, LineBreakMode::MiddleTruncation, 1);
    ASSERT_EQ(head.lines.size(), 1u);
    // rfind with position 0 tests for a prefix: head truncation starts with the ellipsis and keeps
    // the end of the text.
    EXPECT_EQ(head.lines[0].rfind("\u2026", 0), 0u);
    EXPECT_NE(head.lines[0].find("end"), std::string::npos);
    // Middle truncation keeps the start and puts the ellipsis inside the line.
    EXPECT_EQ(middle.lines[0].rfind("beg", 0), 0u);
    EXPECT_NE(middle.lines[0].find("\u2026"), std::string::npos);
    EXPECT_LE(head.width, std::ceil(width));
}

TEST(TextMeasurementTest, LettersOutsideASCIIAreMeasuredWhole) {
    // å, æ and ø each take two bytes in UTF-8. The text with them must measure wider than the text
    // without them.
    double width = TextMeasurement::widthOfText("Blåbærsyltetøy", system17);
    EXPECT_GT(width, TextMeasurement::widthOfText("Blbrsyltety", system17));
    auto layout = TextMeasurement::sizeWithFont("Blåbærsyltetøy på øya", system17, width / 2, 1000,
                                                LineBreakMode::CharacterWrap);
    EXPECT_GE(layout.numberOfLines, 2);
    std::string joined;
    for (const auto& line : layout.lines) {
        joined += line;
    }
    // Spaces are removed because a line may begin or end at one. What remains must equal the
    // letters in order, so no multi-byte letter was split across lines or lost.
    std::erase(joined, ' ');
    EXPECT_EQ(joined, "Blåbærsyltetøypåøya") << "no letter split or lost";
}
