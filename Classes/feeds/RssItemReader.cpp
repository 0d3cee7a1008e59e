#include "Classes/feeds/RssItemReader.h"

#include <algorithm>
#include <numeric>

#include "helpers/GXStringAdditions.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/XMLAttributes.h"

namespace {

// Trimmed at both ends, then every remaining line feed removed: a title
// written over several lines comes out as its pieces joined directly.
std::string storyText(std::string_view buffer) {
    std::string_view text = GXStringAdditions::viewByTrimmingWhitespaceAndNewlines(buffer);
    std::size_t lineFeed = text.find('\n');
    if (lineFeed == std::string_view::npos) {
        return std::string(text);
    }
    std::string joined;
    joined.reserve(text.size());
    while (lineFeed != std::string_view::npos) {
        joined.append(text.substr(0, lineFeed));
        text.remove_prefix(lineFeed + 1);
        lineFeed = text.find('\n');
    }
    joined.append(text);
    return joined;
}

}  // namespace

RssItemReader::RssItemReader(std::string guidKey) : _guidKey(std::move(guidKey)) {
    std::array<std::string, 6> keys{"title", "link", "summary", "date", "image", _guidKey};
    std::array<std::size_t, 6> order;
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    // A guid key that names another field leaves that field's text in place.
    for (std::size_t field : order) {
        if (_entryKeys.empty() || _entryKeys.back() != keys[field]) {
            _entryKeys.push_back(keys[field]);
            _entryFields.push_back(field);
        }
    }
}

void RssItemReader::parserDidStartDocument(platform::XMLParser&) {
    _images = platform::Array();
    _rootElement.clear();
}

bool RssItemReader::readAFeed() const { return _rootElement == "rss" || _rootElement == "rdf:RDF"; }

void RssItemReader::parserDidEndDocument(platform::XMLParser&) {
    platform::Log::line("all done!");
    platform::Log::line(platform::stringWithFormat("stories array has %d items",
                                                   {platform::Value(static_cast<long long>(_stories.size()))}));
}

void RssItemReader::didStartElement(platform::XMLParser&, const std::string& elementName, const std::string&,
                                    const std::string&, const platform::XMLAttributes& attributes) {
    std::string_view name = elementName;
    if (_rootElement.empty()) {
        _rootElement = elementName;
    }
    if (name == "item") {
        beginItem();
    } else if (name == "enclosure" && _hasItem) {
        if (const std::string* url = attributes.find("url")) {
            currentImage.append(*url);
        }
    }
    currentElementBuffer = bufferForElement(name);
}

void RssItemReader::didEndElement(platform::XMLParser&, const std::string& elementName, const std::string&,
                                  const std::string&) {
    if (std::string_view(elementName) == "item") {
        endItem();
    }
}

void RssItemReader::foundCharacters(platform::XMLParser&, std::string_view characters) {
    if (currentElementBuffer) {
        currentElementBuffer->append(characters);
    }
}

void RssItemReader::beginItem() {
    if (_stories.size() >= platform::FetchLimits::listItems) {
        _hasItem = false;
        return;
    }
    _hasItem = true;
    currentTitle.clear();
    currentLink.clear();
    currentSummary.clear();
    currentDate.clear();
    currentImage.clear();
    currentGUID.clear();
}

void RssItemReader::endItem() {
    if (!_hasItem) {
        return;
    }
    // The entries are made in key order, with room for the "filename" the
    // content cache adds while it stores the story (without it every story's
    // entries would move to a block twice the size just for that).
    const std::string* buffers[] = {&currentTitle, &currentLink,  &currentSummary,
                                    &currentDate,  &currentImage, &currentGUID};
    platform::Dictionary::Entries entries;
    entries.reserve(_entryKeys.size() + 1);
    for (std::size_t entry = 0; entry < _entryKeys.size(); ++entry) {
        entries.emplace_back(_entryKeys[entry], storyText(*buffers[_entryFields[entry]]));
    }
    platform::Dictionary item;
    item.adopt(std::move(entries));
    _stories.emplace_back(std::move(item));
}

std::string* RssItemReader::bufferForElement(std::string_view elementName) {
    if (!_hasItem) {
        return nullptr;
    }
    // Most elements of a feed are one of these five; comparing views checks
    // the length first.
    if (elementName == "title") {
        return &currentTitle;
    }
    if (elementName == "link") {
        return &currentLink;
    }
    if (elementName == "description") {
        return &currentSummary;
    }
    if (elementName == "pubDate") {
        return &currentDate;
    }
    if (elementName == "guid") {
        return &currentGUID;
    }
    return nullptr;
}
