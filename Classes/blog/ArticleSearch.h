#pragma once

#include <string>
#include <string_view>

// The article search of the front page: the address of the article API that
// answers a search text with a feed of matching articles, and the title of
// the list that shows them.
class ArticleSearch {
public:
    static constexpr const char* searchPathFormat = "/articles/morvik/?search=%@&start=0&count=25&images=e";
    static constexpr const char* apiHostRole = "api";
    // The cells' template of a search list.
    static constexpr const char* listTemplate = "blog";

    // "http://<api host>/articles/morvik/?search=<text>&start=0&count=25&images=e"
    // with the text percent-escaped as ISO Latin-1.
    static std::string searchAddress(const std::string& apiHost, std::string_view text);
    // The same on the deployment's article API host (hosts.plist "api").
    static std::string searchAddress(std::string_view text);
    // "Search: <text>", localised.
    static std::string listTitle(const std::string& text);

    // Every character of `text` (UTF-8) other than the unreserved ASCII ones
    // (letters, digits, "-", ".", "_", "~") written as "%XX" of its ISO
    // Latin-1 code, so "smør brød" becomes "sm%F8r%20br%F8d". Characters
    // that Latin-1 lacks are written as the "%XX" of their UTF-8 bytes, and
    // bytes that are no UTF-8 as themselves escaped, so any text gives an
    // address.
    static std::string percentEscapedLatin1(std::string_view text);

    static std::string apiHost();
};
