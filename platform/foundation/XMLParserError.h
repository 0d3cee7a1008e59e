#pragma once

#include <string>

namespace platform {

// Why an XMLParser stopped. Codes below 512 are libxml2's own error numbers
// (4: empty document, 5: document ended too early, 26: undeclared entity, ...).
struct XMLParserError {
    static constexpr int internalError = 1;
    static constexpr int documentEmpty = 4;
    static constexpr int prematureDocumentEnd = 5;
    static constexpr int delegateAbortedParse = 512;  // the delegate called abortParsing()
    static constexpr int contentsUnavailable = 513;   // the address could not be read

    int code = 0;
    std::string description;
    int line = 0;
    int column = 0;
};

}  // namespace platform
