#pragma once

#include <string>

// Whether an answer is a web page worth keeping and showing, or a failure
// that only looks like an answer. A page came with status 200 as HTML (or
// without a type), its text is UTF-8 without control characters other than
// tab, line feed, form feed and carriage return, and it is whole: it closes
// its "</html>". An error page (any other status), random bytes sent as 200
// (never valid UTF-8 for more than a few bytes) and a page cut off part-way
// (no closing tag) are no pages: they are neither stored nor allowed to hide
// a stored copy.
class LoadedPageCheck {
public:
    static bool isPage(int statusCode, const std::string& mimeType, const std::string& body);

    static bool isReadableText(const std::string& body);
    static bool isWholeDocument(const std::string& body);
};
