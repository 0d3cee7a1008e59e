/*
 * Copies a story's fields into an Article; the thumbnail file name and the publication date are
 * derived from the stored address and date text through StoryFields.
 */
#include "Classes/feeds/Article.h"

#include "Classes/feeds/StoryFields.h"

Article Article::withStory(const Story& story) {
    Article article;
    article.title = story.title;
    article.category = story.category;
    article.date = story.date;
    article.guid = story.guid;
    // The story's "image" becomes the address; the picture itself stays null here.
    article.imageURLString = story.image;
    article.link = story.link;
    article.summary = story.summary;
    article.template_ = story.template_;
    return article;
}

std::string Article::thumbnailFileName() const { return StoryFields::thumbnailFileName(imageURLString); }

std::optional<platform::Date> Article::publicationDate() const { return StoryFields::publicationDate(date); }
