#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/XMLParserDelegate.h"

// Reads the resolver service's answer,
//   <stream progId="82018">http://stream.vela.test/live/vela-nyheter.m3u8</stream>,
// strictly: a document that is not well-formed (cut short, say), another
// element or id, child elements, or text that is not one http(s) address
// give no address.
class StreamResolverAnswer : public platform::XMLParserDelegate {
public:
    // The stream address in `body` for `progId`; empty when there is none.
    static std::string streamURL(std::string_view body, int progId);

    explicit StreamResolverAnswer(int progId) : _progId(progId) {}

    void didStartElement(platform::XMLParser& parser, const std::string& elementName, const std::string& namespaceURI,
                         const std::string& qualifiedName, const platform::XMLAttributes& attributes) override;
    void foundCharacters(platform::XMLParser& parser, std::string_view characters) override;
    void foundCDATA(platform::XMLParser& parser, std::string_view block) override;

private:
    int _progId;
    int _elements = 0;
    bool _isForProgId = false;
    std::string _text;
};
