// The text utilities that feed and page text goes through.
#include "FuzzInput.h"
#include "helpers/GXStringAdditions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::textOf(data, size);
    GXStringAdditions::stringByDecodingXMLEntities(text);
    GXStringAdditions::stringByStrippingTags(text);
    GXStringAdditions::br2nl(text);
    // The collapsed result is kept so the check at the end can run it through the same routine
    // again.
    std::string collapsed = GXStringAdditions::stringByRemovingNewLinesAndWhitespace(text);
    GXStringAdditions::ltrim(text);
    GXStringAdditions::stringByTrimmingWhitespaceAndNewlines(text);
    GXStringAdditions::viewByTrimmingWhitespaceAndNewlines(text);
    // The input is cut into two pieces so that both arguments of the count and of the split below
    // come from the fuzzer.
    auto parts = fuzz::pieces(text, 2);
    GXStringAdditions::countOccurencesOf(parts.back(), parts.front());
    GXStringAdditions::explodeWithSeperator(parts.back(), parts.front());
    // Collapsing is done once and for all.
    if (GXStringAdditions::stringByRemovingNewLinesAndWhitespace(collapsed) != collapsed) {
        __builtin_trap();
    }
    return 0;
}
