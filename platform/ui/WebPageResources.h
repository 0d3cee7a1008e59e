#pragma once

#include <string>
#include <vector>

namespace platform {

class HTMLDocument;

// What a page needs loaded besides its own document, as written in it
// (addresses as they stand in the attributes, unresolved).
class WebPageResources {
public:
    // External scripts (of `scriptElements`, those in JavaScript), then
    // pictures, then style sheets, each in document order.
    static std::vector<std::string> addresses(const HTMLDocument& document, const std::vector<int>& scriptElements);

    // The frames' addresses: each is a navigation of its own.
    static std::vector<std::string> frameAddresses(const HTMLDocument& document);
};

}  // namespace platform
