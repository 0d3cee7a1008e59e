#include "Classes/feeds/RssItemReader.h"

#include <algorithm>
#include <numeric>

#include "helpers/GXStringAdditions.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/XMLAttributes.h"

namespace {

// Trimmed at both ends, then every remaining line feed removed: a title
// written over several lines comes out as its pieces joined directly.
std::string storyText(std::string_view buffer) {
    std::string_view trimmed = GXStringAdditions::viewByTrimmingWhitespaceAndNewlines(buffer);
    std::size_t lineFeed = trimmed.find('\n');
    if (lineFeed == std::string_view::npos) {
        return std::string(trimmed);
    }
    std::string text;
    text.reserve(trimmed.size());
    while (lineFeed != std::string_view::npos) {
        text.append(trimmed.substr(0, lineFeed));
        trimmed.remove_prefix(lineFeed + 1);
        lineFeed = trimmed.find('\n');
    }
    text.append(trimmed);
    return text;
}

}  // namespace

RssItemReader::RssItemReader(std::string guidKey)
    : _guidKey(std::move(guidKey)), _keys{"title", "link", "summary", "date", "image", _guidKey} {
    std::iota(_keyOrder.begin(), _keyOrder.end(), 0);
    std::stable_sort(_keyOrder.begin(), _keyOrder.end(),
              [this](std::size_t a, std::size_t b) { return _keys[a] < _keys[b]; });
}

void RssItemReader::parserDidStartDocument(platform::XMLParser&) {
    _images = platform::Array();
}

void RssItemReader::parserDidEndDocument(platform::XMLParser&) {
    platform::Log::line("all done!");
    platform::Log::line(platform::stringWithFormat(
        "stories array has %d items", {platform::Value(static_cast<long long>(_stories.size()))}));
}

void RssItemReader::didStartElement(platform::XMLParser&, const std::string& elementName,
                                    const std::string&, const std::string&,
                                    const platform::XMLAttributes& attributes) {
    std::string_view name = elementName;
    if (name == "item") {
        beginItem();
    } else if (name == "enclosure" && _hasItem) {
        if (const std::string* url = attributes.find("url")) {
            currentImage.append(*url);
        }
    }
    currentElementBuffer = bufferForElement(name);
}

void RssItemReader::didEndElement(platform::XMLParser&, const std::string& elementName,
                                  const std::string&, const std::string&) {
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
    platform::Dictionary item;
    // Room for the "filename" the content cache adds while it stores the
    // story: without it every story's entries would be moved to a block
    // twice the size just for that.
    item.reserve(7);
    const std::string* buffers[] = {&currentTitle, &currentLink, &currentSummary,
                                    &currentDate,  &currentImage, &currentGUID};
    for (std::size_t field : _keyOrder) {
        item.emplace_hint(item.end(), _keys[field], storyText(*buffers[field]));
    }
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
