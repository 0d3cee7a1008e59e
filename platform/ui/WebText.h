#pragma once

#include <optional>
#include <string>

namespace platform {

// The small text rules a web view applies to addresses, attribute values and
// page text.
class WebText {
public:
    static std::string lowered(std::string text);
    // Runs of white space become one space; none at either end.
    static std::string collapsed(const std::string& text);
    // In double quotes, inner double quotes escaped.
    static std::string quoted(const std::string& text);
    static std::string escapedForHTML(const std::string& text);
    // "%41" → "A"; a "%" not followed by two hexadecimal digits stays.
    static std::string percentDecoded(const std::string& text);
    // application/x-www-form-urlencoded: letters, digits and "-_.*" stay, a space is "+".
    static std::string formEncoded(const std::string& text);

    // The address's scheme in lower case; empty when it has none.
    static std::string schemeOf(const std::string& URL);
    // Addresses the web view loads itself over HTTP.
    static bool isFetched(const std::string& URL);
    // The file a "file://" address names (percent escapes decoded); empty
    // for any other address and for one naming another machine.
    static std::string localPathOf(const std::string& URL);
    // A script element's "type" that names JavaScript (or none at all).
    static bool isScriptType(const std::optional<std::string>& type);
};

}  // namespace platform
