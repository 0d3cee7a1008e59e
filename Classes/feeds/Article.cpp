#include "Classes/feeds/Article.h"

#include "Classes/feeds/StoryFields.h"

Article Article::withStory(const platform::Value& story) {
    Article article;
    article.title = story["title"].string();
    article.category = StoryFields::optionalText(story, "category");
    article.date = story["date"].string();
    article.guid = StoryFields::optionalText(story, "guid");
    article.imageURLString = story["image"].string();
    article.link = story["link"].string();
    article.summary = story["summary"].string();
    article.template_ = StoryFields::optionalText(story, "template");
    return article;
}

std::string Article::thumbnailFileName() const { return StoryFields::thumbnailFileName(imageURLString); }

std::optional<platform::Date> Article::publicationDate() const { return StoryFields::publicationDate(date); }
