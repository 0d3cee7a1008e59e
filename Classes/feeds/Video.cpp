/*
 * Builds Video records from stories. Every field is copied, except that the image address is
 * rewritten for the screen's size variant. File names and dates are left to StoryFields.
 */
#include "Classes/feeds/Video.h"

#include "Classes/feeds/StoryFields.h"

Video Video::withStory(const Story& story, const std::string& imagePostfix) {
    Video video;
    video.title = story.title;
    video.category = story.category;
    video.date = story.date;
    video.guid = story.guid;
    video.progId = story.progId;
    video.imageURLString = imageAddressWithPostfix(story.image, imagePostfix);
    video.link = story.link;
    video.summary = story.summary;
    video.template_ = story.template_;
    return video;
}

std::string Video::imageAddressWithPostfix(const std::string& address, const std::string& imagePostfix) {
    static const std::string extension = ".jpg";
    if (imagePostfix.empty()) {
        return address;
    }
    std::string result;
    std::size_t start = 0;
    // Copies the text between matches, and puts the postfix in place of each ".jpg". For example,
    // "a.jpg" with "_246x138.jpg" becomes "a_246x138.jpg". Matches never overlap, because each
    // search resumes after the previous match.
    for (std::size_t found = address.find(extension); found != std::string::npos;
         found = address.find(extension, start)) {
        result.append(address, start, found - start);
        result.append(imagePostfix);
        start = found + extension.size();
    }
    result.append(address, start);
    return result;
}

std::string Video::thumbnailFileName() const { return StoryFields::thumbnailFileName(imageURLString); }

std::optional<platform::Date> Video::publicationDate() const { return StoryFields::publicationDate(date); }
