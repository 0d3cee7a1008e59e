#pragma once

#include <map>
#include <string>

namespace newsroom {

// An HTML page of the content folder with "{{name}}" places that a live
// endpoint fills in (sign-in pages, dialogs). Values are escaped for HTML.
class PageTemplate {
public:
    // The template at <content>/<host><path>; an empty text when it is missing.
    static std::string load(const std::string& contentDirectory, const std::string& host, const std::string& path);

    static std::string fill(const std::string& page, const std::map<std::string, std::string>& values);
    static std::string escapeHTML(const std::string& text);
};

}  // namespace newsroom
