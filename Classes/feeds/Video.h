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

// One clip as the video lists, details and the page flicker show it, made
// from a story. `progId` is the programme id the stream resolver
// plays, as decimal text.
struct Video {
    std::optional<std::string> category;
    std::string date;
    std::optional<std::string> guid;  // clip feeds keep the id under "progId" instead
    std::string imageURLString;
    std::string link;
    std::string summary;
    std::optional<std::string> template_;
    std::string title;
    std::string progId;
    std::shared_ptr<platform::Image> image;

    // The video screens' mapping: every ".jpg" of the story's "image" becomes
    // `imagePostfix` (the module's size variant, "_246x138.jpg"); an empty
    // postfix leaves the address as it is. `image` is left to the screen.
    static Video withStory(const Story& story, const std::string& imagePostfix);
    static Video withStory(const platform::Value& story, const std::string& imagePostfix) {
        return withStory(Story::fromDictionary(story), imagePostfix);
    }

    std::string thumbnailFileName() const;
    std::optional<platform::Date> publicationDate() const;

    // Every ".jpg" in `address` replaced by `imagePostfix`.
    static std::string imageAddressWithPostfix(const std::string& address, const std::string& imagePostfix);
};
