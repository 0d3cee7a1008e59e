#pragma once

#include <string>
#include <string_view>
#include <vector>

// The framework's string operations for feed and web-page text. Strings are
// UTF-8; "character" means a Unicode code point.
class GXStringAdditions {
public:
    // Decodes "&amp;", "&apos;", "&quot;", "&lt;", "&gt;", the named references
    // of HTML 4.01 and numeric references ("&#229;", "&#xe5;"). Anything that is
    // not one of them is left as it is, so "AT&T" and "&foo;" pass through.
    static std::string stringByDecodingXMLEntities(std::string_view text);

    // Replaces every tag by a single space, except the inline tags <a>, <span>,
    // <strong> and <em> (and their closing tags) written without attributes,
    // which simply disappear.
    static std::string stringByStrippingTags(std::string_view text);

    // "<br>", "<br/>" and "<br />" become line feeds.
    static std::string br2nl(std::string_view text);

    // Runs of spaces, tabs and line breaks become one space; none at the ends.
    static std::string stringByRemovingNewLinesAndWhitespace(std::string_view text);

    // The text from its first character that is not white space or a newline.
    static std::string ltrim(std::string_view text);

    // Non-overlapping occurrences of `needle`; an empty needle occurs 0 times.
    static int countOccurencesOf(std::string_view text, std::string_view needle);

    // Splits at every character of `separators`; adjacent separators give
    // empty pieces.
    static std::vector<std::string> explodeWithSeperator(std::string_view text, std::string_view separators);

    // The text without white space and newlines at either end (the platform
    // string's own trimming, which node and feed readers share).
    static std::string stringByTrimmingWhitespaceAndNewlines(std::string_view text);
    static std::string_view viewByTrimmingWhitespaceAndNewlines(std::string_view text);
};
