#pragma once

#include <string>
#include <string_view>

namespace platform {

// How deeply the containers of a property list nest, measured on its bytes
// before they are parsed. libplist, and the Value tree built from its result,
// recurse once per level, so a file nested many thousands deep would overflow
// the stack; PropertyList refuses such bytes with this check first.
class PropertyListNesting {
public:
    // True when the containers of the binary or XML property list in `bytes`
    // nest at most `maximumDepth` deep. Otherwise false, with the reason.
    // Binary bytes whose structure cannot be followed are refused as well.
    static bool isWithin(std::string_view bytes, int maximumDepth, std::string* reason);

private:
    static bool binaryIsWithin(std::string_view bytes, int maximumDepth, std::string* reason);
    static bool xmlIsWithin(std::string_view bytes, int maximumDepth, std::string* reason);
};

}  // namespace platform
