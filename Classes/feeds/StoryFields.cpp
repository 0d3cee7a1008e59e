/*
 * Reads the story fields that Story and Video share: optional texts, thumbnail file names and
 * publication dates.
 */
#include "Classes/feeds/StoryFields.h"

#include "platform/foundation/DateFormatter.h"

std::optional<std::string> StoryFields::optionalText(const platform::Value& story, const std::string& key) {
    if (!story.has(key)) {
        return std::nullopt;
    }
    return story[key].string();
}

std::string StoryFields::thumbnailFileName(std::string_view imageURLString) {
    std::size_t slash = imageURLString.rfind('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    std::string name;
    // For example, "img/pic.jpg\n" gives "pic.jpg", and an address ending in "/" gives an empty
    // name.
    for (char character : imageURLString.substr(slash + 1)) {
        if (character != '\n') {
            name.push_back(character);
        }
    }
    return name;
}

std::optional<platform::Date> StoryFields::publicationDate(std::string_view dateText) {
    // A formatter serves one thread at a time; readers run on several queues.
    thread_local const platform::DateFormatter formatter(publicationDatePattern, publicationDateLocale);
    return formatter.dateFromString(dateText);
}
