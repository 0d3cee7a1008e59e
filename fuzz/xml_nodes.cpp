// XML documents read into node dictionaries through an XPath query, the way
// the weather reading, the More Apps list and the models read them.
#include "FuzzInput.h"
#include "helpers/XPathNodeQuery.h"

namespace {
const char* const queries[] = {
    "/rss/channel/item", "/DsWOD/pointforecast", "/document_root/categories/category", "//*", "//@*", "//text()", "/*",
    "//item[1]/title"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    if (size == 0) {
        nodeArrayFromXMLData(std::string_view(), "/*");
        return 0;
    }
    // The first byte picks the query, or asks for one written in the input
    // (the text before the first NUL).
    std::size_t pick = data[0] % (std::size(queries) + 1);
    std::string_view rest = fuzz::textOf(data + 1, size - 1);
    if (pick < std::size(queries)) {
        nodeArrayFromXMLData(rest, queries[pick]);
    } else {
        auto parts = fuzz::pieces(rest, 2);
        nodeArrayFromXMLData(parts.back(), parts.front());
    }
    return 0;
}
