#pragma once

#include <string>

#include "platform/foundation/Value.h"

// What one share is about, as the sharing screens hand it over (texts already
// trimmed of white space and line breaks).
struct ShareValues {
    std::string subject;     // the e-mail subject, the tweet's text, the Facebook "name"
    std::string content;     // summary or description
    std::string shortURL;    // the item's short link, or empty
    std::string imagePath;   // address of the item's picture
    platform::Value pageId;  // the item's number, or none
    std::string category;
    std::string shareType;   // "Video", "Program", an article type, or "Feedback"
    bool fromVideo = false;  // the Twitter success text speaks of a video
    std::string recipientEmail;
    std::string recipientName;
};
