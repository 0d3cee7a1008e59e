/*
 * Turns story dictionaries into Story records. Each text field is read as a string, while guid,
 * category and template stay none when their key is absent, so a missing value can be told apart
 * from an empty one.
 */
#include "Classes/feeds/Story.h"

#include "Classes/feeds/StoryFields.h"

using platform::Value;

Story Story::fromDictionary(const Value& story) {
    Story row;
    row.title = story["title"].string();
    row.link = story["link"].string();
    row.summary = story["summary"].string();
    row.date = story["date"].string();
    row.image = story["image"].string();
    row.guid = StoryFields::optionalText(story, "guid");
    row.progId = story["progId"].string();
    row.category = StoryFields::optionalText(story, "category");
    row.template_ = StoryFields::optionalText(story, "template");
    return row;
}

std::vector<Story> Story::listOf(const Value& stories) {
    std::vector<Story> rows;
    // Anything but an array gives an empty list rather than failing.
    if (!stories.isArray()) {
        return rows;
    }
    rows.reserve(stories.count());
    for (const Value& story : stories.arrayRef()) {
        rows.push_back(fromDictionary(story));
    }
    return rows;
}
