#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Classes/feeds/Story.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace platform {
class Image;
}

// One article as the lists and pages show it, made from a story.
// `template_` is the story's "template" (a C++ keyword, hence the underscore).
struct Article {
    std::optional<std::string> category;  // none when the story has no "category"
    std::string date;                     // the RSS date text
    std::optional<std::string> guid;
    std::string imageURLString;
    std::string link;
    std::string summary;
    std::optional<std::string> template_;
    std::string title;
    std::shared_ptr<platform::Image> image;  // the thumbnail, once it is on disk

    // The mapping every screen uses; `image` is left for the screen to fill
    // from its image folder (see thumbnailFileName()).
    static Article withStory(const Story& story);
    static Article withStory(const platform::Value& story) { return withStory(Story::fromDictionary(story)); }

    // The file name of the thumbnail in a list's image folder; empty without
    // an image address.
    std::string thumbnailFileName() const;
    std::optional<platform::Date> publicationDate() const;
};
