#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {
class Image;
}
class Cache;

// The front page as the content cache keeps it: the categories under the
// module's title (with the category icons in the folder of that name), the
// headlines under "<title>_headlines" and the header text as a one-element
// array under "<title>_headlines_header".
class ArticleFrontPageStore {
public:
    struct Stored {
        platform::Value categories;
        std::optional<platform::Value> headlines;  // none: nothing stored under that name
        std::optional<std::string> itemHeader;
    };

    static constexpr const char* emptyIconName = "dummy_icon.png";

    ArticleFrontPageStore(std::shared_ptr<Cache> cache, std::string objectName);

    const std::string& objectName() const { return _objectName; }
    std::string headlinesObjectName() const;
    std::string headerObjectName() const;

    // The stored front page, however old; none when its categories cannot be read.
    std::optional<Stored> read() const;
    // A first load adds what the document has; a reload replaces it, and
    // drops the stored headlines and header when the document has none.
    void store(const platform::Value& categories, const platform::Value& headlines,
               const std::optional<std::string>& itemHeader, bool replacing) const;

private:
    void storeOrReplace(const platform::Value& document, const std::string& name) const;

    std::shared_ptr<Cache> _cache;
    std::string _objectName;
};
