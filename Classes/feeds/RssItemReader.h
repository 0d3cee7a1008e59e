#pragma once

#include <array>
#include <vector>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/foundation/XMLParserDelegate.h"

// Reads the events of one RSS document into story dictionaries, one per
// "item", in feed order. Element names are compared as written (prefix
// included) and nesting is not tracked: text goes to the buffer of the element
// that started most recently, even after that element has ended, so the
// whitespace between tags lands in some buffer and is trimmed away when the
// item ends. Text before the first item (the channel's title and description)
// has no buffer and is dropped.
//
// CDATA sections are not read, on purpose: a description given only as CDATA
// gives an empty summary. The lists stored on the device were read this way,
// and a list shown from the store must read as the same feed fetched anew;
// reading CDATA here would change the summary of such stories between the two.
//
// Every story holds "title", "link", "summary", "date", "image" and the guid
// under `guidKey`: strings trimmed at both ends and without line feeds.
//
// Only the first `FetchLimits::listItems` items are kept; the items after
// them are read past without filling any buffer.
class RssItemReader : public platform::XMLParserDelegate {
public:
    explicit RssItemReader(std::string guidKey);

    // Taken by the reader's owner once the parse is over.
    platform::Array& stories() { return _stories; }
    platform::Array& images() { return _images; }
    // Whether the document was a feed at all: its root element "rss" (or
    // RSS 1.0's "rdf:RDF"). A property list or a front page read here gives
    // no items, which must not pass for an empty feed.
    bool readAFeed() const;

    void parserDidStartDocument(platform::XMLParser& parser) override;
    void parserDidEndDocument(platform::XMLParser& parser) override;
    void didStartElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const platform::XMLAttributes& attributes) override;
    void didEndElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                       const std::string& qualifiedName) override;
    void foundCharacters(platform::XMLParser& parser, std::string_view characters) override;

private:
    void beginItem();
    void endItem();
    std::string* bufferForElement(std::string_view elementName);

    std::string _guidKey;
    // A story's keys in order, and for each the field whose buffer fills it:
    // 0 title, 1 link, 2 summary, 3 date, 4 image, 5 guid.
    std::vector<std::string> _entryKeys;
    std::vector<std::size_t> _entryFields;
    platform::Array _stories;
    platform::Array _images;  // handed to the content cache with the stories; never filled here

    // The item being read. The buffers are emptied when an item starts; until
    // the first one has started there are none.
    bool _hasItem = false;
    std::string currentTitle;
    std::string currentLink;
    std::string currentSummary;
    std::string currentDate;
    std::string currentImage;
    std::string currentGUID;
    // The buffer chosen by the most recently started element, if any.
    std::string* currentElementBuffer = nullptr;
    std::string _rootElement;
};
