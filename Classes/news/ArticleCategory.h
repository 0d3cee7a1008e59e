#pragma once

#include <string>

// One category of the News tab's strip: its page's address and its title.
struct ArticleCategory {
    std::string URLString;
    std::string title;

    // "<ArticleCategory: URLString = '…', title = '…'>"
    std::string description() const;

    bool operator==(const ArticleCategory&) const = default;
};
