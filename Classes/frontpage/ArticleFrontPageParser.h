#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParserDelegate.h"

// Reads the Blog front page: categories (each pointing at a category feed)
// and headlines (single articles), and the header text above the headlines.
//
//   <forside>
//     <items_header>Siste fra bloggen</items_header>
//     <item>
//       <item_title>…</item_title> <item_link>…</item_link> <pubDate>…</pubDate>
//       <item_description>…</item_description> <guid>77100</guid>
//       <item_category>Politikk</item_category> <item_template>blogg</item_template>
//       <enclosure url="http://…/77100_122x90.jpg"/>
//     </item>
//     <category>
//       <name>Politikk</name> <url>http://…/politikk.rss</url>
//       <icon_url>http://…/politikk.png</icon_url> <template>blogg-list</template>
//     </category>
//   </forside>
//
// Elements are known by name wherever they stand; text goes to the field of
// the element that started last. Every field is trimmed of white space and
// line breaks, and loses the line feeds inside, when its category or headline
// ends: a category becomes {"cat_url", "cat_name", "cat_image",
// "cat_template"}, a headline {"link", "title", "image", "date", "guid",
// "summary", "category", "template"}, every key present. The header keeps its
// text as it stands; a document without one leaves the header given at the
// start in place. Only the first `FetchLimits::frontPageEntries` categories
// and as many headlines are kept; the rest are read past.
class ArticleFrontPageParser : public platform::XMLParserDelegate {
public:
    explicit ArticleFrontPageParser(std::optional<std::string> itemHeader = std::nullopt);

    const platform::Value& categories() const { return _categories; }
    const platform::Value& headlines() const { return _headlines; }
    const std::optional<std::string>& itemHeader() const { return _itemHeader; }
    // The name of the document's first element; empty before it starts.
    const std::string& rootElement() const { return _rootElement; }

    void didStartElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const platform::XMLAttributes& attributes) override;
    void didEndElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;
    void foundCharacters(platform::XMLParser& parser, std::string_view characters) override;

private:
    // The fields of the category or headline being read, by element name.
    using Buffers = std::map<std::string, std::string>;

    static platform::Value entry(const Buffers& buffers,
                                 const std::initializer_list<std::pair<const char*, const char*>>& keys);

    platform::Value _categories = platform::Value::array();
    platform::Value _headlines = platform::Value::array();
    std::optional<std::string> _itemHeader;

    std::string _rootElement;
    std::string _currentElement;
    std::optional<Buffers> _category;
    std::optional<Buffers> _headline;
    bool _readingHeader = false;
};
