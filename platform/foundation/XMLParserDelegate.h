#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/XMLAttributes.h"
#include "platform/foundation/XMLParserError.h"

namespace platform {

class XMLParser;

// What an XMLParser tells as it reads. Every event has an empty default, so
// a delegate implements only the ones it cares about.
//
// With namespace processing off (the default) `elementName` is the name as
// written, prefix included ("media:title"), and `namespaceURI` and
// `qualifiedName` are empty. With it on, `elementName` is the local name,
// `namespaceURI` the namespace (empty for none) and `qualifiedName` the name
// as written.
class XMLParserDelegate {
public:
    virtual ~XMLParserDelegate() = default;

    virtual void parserDidStartDocument(XMLParser& parser) {}
    // Not sent after a parse error: a parse ends with exactly one of the two.
    virtual void parserDidEndDocument(XMLParser& parser) {}

    virtual void didStartElement(XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                                 const std::string& qualifiedName, const XMLAttributes& attributes) {}
    virtual void didEndElement(XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                               const std::string& qualifiedName) {}

    // Sent only when the parser reports namespace prefixes: before the element
    // that declares the prefix starts, and after it ends.
    virtual void didStartMappingPrefix(XMLParser& parser, const std::string& prefix, const std::string& namespaceURI) {}
    virtual void didEndMappingPrefix(XMLParser& parser, const std::string& prefix) {}

    // Text may come in several pieces; entities are already decoded.
    virtual void foundCharacters(XMLParser& parser, std::string_view characters) {}
    // The raw text of a CDATA section; never sent as characters.
    virtual void foundCDATA(XMLParser& parser, std::string_view block) {}
    virtual void foundComment(XMLParser& parser, std::string_view comment) {}
    virtual void foundProcessingInstruction(XMLParser& parser, const std::string& target, std::string_view data) {}

    // Sent once; the parse stops at the first error.
    virtual void parseErrorOccurred(XMLParser& parser, const XMLParserError& error) {}
};

}  // namespace platform
