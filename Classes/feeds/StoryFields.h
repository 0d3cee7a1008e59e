#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

// Reading the fields of a story dictionary into an item record.
class StoryFields {
public:
    // The text under `key`, or none when the story lacks the key (the feed
    // readers never set "category" and "template", nor "guid" for clips).
    static std::optional<std::string> optionalText(const platform::Value& story, const std::string& key);

    // The file name under which a thumbnail is kept: the text after the last
    // "/" of its address, without line feeds; empty when there is no "/".
    static std::string thumbnailFileName(std::string_view imageURLString);

    // An RSS publication date ("Tue, 04 Sep 2012 10:00:00 GMT", "Tue, 04
    // Sept 2012 12:00:00 CEST", "… +0200"), or none. The lists' cells read
    // dates with a formatter of the same pattern and locale.
    static std::optional<platform::Date> publicationDate(std::string_view dateText);
    static constexpr const char* publicationDatePattern = "EEE, dd MMM yyyy HH:mm:ss zzz";
    static constexpr const char* publicationDateLocale = "en_GB";
};
