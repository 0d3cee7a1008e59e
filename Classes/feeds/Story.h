#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

// A story as the screens read it: one item of a feed or one headline of a
// front page, taken from the story dictionary the readers make and the store
// keeps ("title", "link", "summary", "date", "image", "guid" or "progId",
// "category", "template"). The stored form stays that dictionary; a story is
// made from it once, where the document or feed arrives.
struct Story {
    std::string title;
    std::string link;
    std::string summary;
    std::string date;   // the RSS date text, as the feed wrote it
    std::string image;  // the picture address, or empty
    // None when the dictionary lacks the key: clip feeds keep their id under
    // "progId", and only front pages name a category and a template.
    std::optional<std::string> guid;
    std::string progId;
    std::optional<std::string> category;
    std::optional<std::string> template_;  // "template" is a C++ keyword

    static Story fromDictionary(const platform::Value& story);
    // The stories of an array of dictionaries, in order; none for anything else.
    static std::vector<Story> listOf(const platform::Value& stories);
};
