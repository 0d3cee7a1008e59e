#pragma once

#include <optional>
#include <string>

// What the article screen shares of the page it shows, worked out from the
// page's address and the texts its scripts give.
class WebArticleSharing {
public:
    struct Link {
        std::string articleNumber;  // empty when the address names none
        std::string address;        // the main site's "/a/<number>", or the page's own address
    };

    // None for a page outside the broadcaster's domain: such pages are not shared.
    static std::optional<Link> linkFor(const std::string& pageAddress, const std::string& domain,
                                       const std::string& mainWebHost);
    // The page title up to its first "&nbsp;", without leading white space.
    static std::string titleOfPage(const std::string& documentTitle);
    // Newlines and surrounding white space removed, markup stripped, double spaces made single.
    static std::string cleaned(const std::string& text);
    // The article number as an integer (0 when there is none or it is too long).
    static long long numberOf(const std::string& articleNumber);
};
