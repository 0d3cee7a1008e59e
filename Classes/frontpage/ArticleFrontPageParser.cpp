/*
 * Serves as the XML parser's delegate for the front page. A start event opens a buffer map for a
 * category or headline, and text events append to the field named by the current element. An end
 * event turns the buffers into a cleaned dictionary and appends it to its list. The header is
 * collected separately, between its own start and end. Once a list reaches the limit, no buffer is
 * opened for later entries, so their text is dropped.
 */
#include "Classes/frontpage/ArticleFrontPageParser.h"

#include <algorithm>
#include <set>

#include "helpers/GXStringAdditions.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/XMLAttributes.h"

namespace {

// Only the text of these elements is kept for a category or headline; any other element inside
// them is ignored.
const std::set<std::string> categoryFields = {"name", "url", "icon_url", "template"};
const std::set<std::string> headlineFields = {"item_title", "item_link",     "pubDate",      "item_description",
                                              "guid",       "item_category", "item_template"};
// A headline's image comes from this element's "url" attribute, not from its text.
constexpr const char* imageField = "enclosure";

// For example, "  Politikk\n" becomes "Politikk". Inner line feeds are removed after the trim, so
// "a\nb" becomes "ab".
std::string cleaned(const std::string& text) {
    std::string trimmed = GXStringAdditions::stringByTrimmingWhitespaceAndNewlines(text);
    trimmed.erase(std::remove(trimmed.begin(), trimmed.end(), '\n'), trimmed.end());
    return trimmed;
}

}  // namespace

ArticleFrontPageParser::ArticleFrontPageParser(std::optional<std::string> itemHeader)
    : _itemHeader(std::move(itemHeader)) {}

void ArticleFrontPageParser::didStartElement(platform::XMLParser&, const std::string& elementName, const std::string&,
                                             const std::string&, const platform::XMLAttributes& attributes) {
    if (_rootElement.empty()) {
        _rootElement = elementName;
    }
    _currentElement = elementName;
    // Any new element ends header reading, so the text of a child inside items_header is not added
    // to the header.
    _readingHeader = false;
    // Past the limit, categories and headlines are read past, not kept.
    if (elementName == "category") {
        // Reset first, so that an entry over the limit cannot reuse the buffers of the entry
        // before it.
        _category.reset();
        if (_categories.count() < platform::FetchLimits::frontPageEntries) {
            _category = Buffers{};
        }
    } else if (elementName == "item") {
        _headline.reset();
        if (_headlines.count() < platform::FetchLimits::frontPageEntries) {
            _headline = Buffers{};
        }
    } else if (elementName == imageField) {
        if (_headline) {
            (*_headline)[imageField] += attributes.value("url");
        }
    } else if (elementName == "items_header") {
        // A header found in the document replaces the one given to the constructor, even when its
        // text is empty.
        _itemHeader = std::string();
        _readingHeader = true;
    }
}

void ArticleFrontPageParser::didEndElement(platform::XMLParser&, const std::string& elementName, const std::string&,
                                           const std::string&) {
    if (elementName == "category" && _category) {
        _categories.append(
            entry(*_category,
                  {{"cat_url", "url"}, {"cat_name", "name"}, {"cat_image", "icon_url"}, {"cat_template", "template"}}));
    } else if (elementName == "item" && _headline) {
        _headlines.append(entry(*_headline, {{"link", "item_link"},
                                             {"title", "item_title"},
                                             {"image", imageField},
                                             {"date", "pubDate"},
                                             {"guid", "guid"},
                                             {"summary", "item_description"},
                                             {"category", "item_category"},
                                             {"template", "item_template"}}));
    } else if (elementName == "items_header") {
        // The header is the element's own text, not the white space after it.
        _readingHeader = false;
    }
}

void ArticleFrontPageParser::foundCharacters(platform::XMLParser&, std::string_view characters) {
    // Header text is checked first, so while the header is being read its text is not also given
    // to a category or headline.
    if (_readingHeader) {
        *_itemHeader += characters;
    } else if (_category && categoryFields.count(_currentElement)) {
        (*_category)[_currentElement] += characters;
    } else if (_headline && headlineFields.count(_currentElement)) {
        (*_headline)[_currentElement] += characters;
    }
}

// Maps each output key to its buffer field. For example, {"cat_url", "url"} stores the cleaned
// "url" text under "cat_url", and a field that never appeared gives an empty string.
platform::Value ArticleFrontPageParser::entry(const Buffers& buffers,
                                              const std::initializer_list<std::pair<const char*, const char*>>& keys) {
    platform::Value dictionary = platform::Value::dictionary();
    for (const auto& [key, field] : keys) {
        auto found = buffers.find(field);
        dictionary.set(key, found == buffers.end() ? std::string() : cleaned(found->second));
    }
    return dictionary;
}
