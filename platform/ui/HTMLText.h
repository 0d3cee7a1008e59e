#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text rules of HTML documents: white space as HTML counts it, class
// lists, the declared character set, escaping for serialisation.
class HTMLText {
public:
    static std::string lowered(std::string text);
    static bool isSpace(unsigned char c);  // space, tab, line feed, carriage return, form feed
    // Runs of white space become one space; none at either end.
    static std::string collapsedWhitespace(const std::string& text);
    static std::string trimmed(const std::string& text);
    // The names of a "class" attribute.
    static std::vector<std::string> classNames(const std::string& text);
    // The character set a page declares in its first bytes (<meta charset="…"> or
    // the http-equiv form), lower case; empty when it declares none.
    static std::string declaredCharset(std::string_view html);
    // Text (or an attribute value, in double quotes) as it is written back into HTML.
    static std::string escapedText(const std::string& text, bool inAttribute);
};

}  // namespace platform
