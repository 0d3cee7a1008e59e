#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

// A category of a front page as its rows and taps read it, made from the
// category dictionary the parser gives and the store keeps ("cat_name",
// "cat_url", "cat_image", "cat_template"); the stored form stays that
// dictionary.
struct FrontPageCategory {
    std::string name;
    std::string feedURL;
    std::string iconURL;  // empty: the package's empty icon
    // The list's template; none when the dictionary has no "cat_template".
    std::optional<std::string> listTemplate;

    static FrontPageCategory fromDictionary(const platform::Value& category);
    static std::vector<FrontPageCategory> listOf(const platform::Value& categories);
};
