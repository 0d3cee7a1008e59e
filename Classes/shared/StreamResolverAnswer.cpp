/*
 * Extracts a stream address from the resolver's XML answer. A parser delegate counts elements,
 * requires that the only element be a stream element carrying the requested progId, and gathers
 * its text and CDATA. The trimmed text is accepted only as one http or https address.
 */
#include "Classes/shared/StreamResolverAnswer.h"

#include <algorithm>
#include <memory>

#include "platform/foundation/XMLParser.h"

namespace {

std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool isStreamAddress(const std::string& text) {
    size_t scheme = text.rfind("http://", 0) == 0 ? 7 : text.rfind("https://", 0) == 0 ? 8 : 0;
    bool plain = std::none_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
    return scheme > 0 && text.size() > scheme && text[scheme] != '/' && plain;
}

}  // namespace

std::string StreamResolverAnswer::streamURL(std::string_view body, int progId) {
    if (body.find('\0') != std::string_view::npos) {
        return {};
    }
    auto reader = std::make_shared<StreamResolverAnswer>(progId);
    platform::XMLParser parser{std::string(body)};
    parser.setDelegate(reader);
    if (!parser.parse() || reader->_elements != 1 || !reader->_isForProgId) {
        return {};
    }
    std::string address = trimmed(reader->_text);
    return isStreamAddress(address) ? address : std::string();
}

void StreamResolverAnswer::didStartElement(platform::XMLParser&, const std::string& elementName, const std::string&,
                                           const std::string&, const platform::XMLAttributes& attributes) {
    ++_elements;
    // A second element resets _isForProgId to false, and streamURL also rejects any count above 1.
    _isForProgId = _elements == 1 && elementName == "stream" && attributes.value("progId") == std::to_string(_progId);
}

void StreamResolverAnswer::foundCharacters(platform::XMLParser&, std::string_view characters) {
    _text.append(characters);
}

void StreamResolverAnswer::foundCDATA(platform::XMLParser&, std::string_view block) { _text.append(block); }
