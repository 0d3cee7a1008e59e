#pragma once

#include <string>
#include <vector>

// The addresses a web page's document refers to with its "src" and "href"
// attributes, written out in full as a browser does with the page's own
// address as the base: the pictures and style sheets the simulator page asks
// the program for when it shows the document.
class WebPageReferences {
public:
    static std::vector<std::string> of(const std::string& html, const std::string& baseURL);

    // An "http://" or "https://" address written in full: the scheme and host
    // in lower case, "." and ".." segments taken out, spaces and bytes beyond
    // ASCII percent-encoded, "/" for an empty path. `reference` is resolved
    // against `baseURL` when it is not in full itself; empty when it cannot
    // be (another scheme, no base for a relative one).
    static std::string resolve(const std::string& reference, const std::string& baseURL = "");

    // The address's path with percent-escapes decoded ("/a/b" of "http://h/a/b?c").
    static std::string decodedPath(const std::string& url);
};
