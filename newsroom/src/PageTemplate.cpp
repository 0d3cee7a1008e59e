/*
 * Reads HTML templates from the content folder and replaces their "{{name}}" places with values;
 * load gives the text, and fill substitutes, passing each value through escapeHTML.
 */
#include "newsroom/src/PageTemplate.h"

#include <fstream>
#include <sstream>

namespace newsroom {

std::string PageTemplate::load(const std::string& contentDirectory, const std::string& host, const std::string& path) {
    std::ifstream file(contentDirectory + "/" + host + path, std::ios::binary);
    if (!file) {
        // A file that cannot be opened gives an empty text rather than an error.
        return "";
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string PageTemplate::escapeHTML(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string PageTemplate::fill(const std::string& page, const std::map<std::string, std::string>& values) {
    std::string filled;
    std::size_t position = 0;
    while (true) {
        std::size_t open = page.find("{{", position);
        std::size_t close = open == std::string::npos ? std::string::npos : page.find("}}", open + 2);
        // With no "{{" left, or a "{{" never closed by "}}", the rest of the page is copied
        // unchanged.
        if (close == std::string::npos) {
            filled += page.substr(position);
            return filled;
        }
        filled += page.substr(position, open - position);
        // The name is the exact text between the braces, untrimmed, and a name missing from the
        // map is dropped: "Hi {{who}}!" with who="<b>" gives "Hi &lt;b&gt;!", and without who it
        // gives "Hi !".
        auto value = values.find(page.substr(open + 2, close - open - 2));
        if (value != values.end()) {
            filled += escapeHTML(value->second);
        }
        position = close + 2;
    }
}

}  // namespace newsroom
