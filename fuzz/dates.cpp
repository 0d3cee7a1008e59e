// Dates as they come from outside: a feed item's publication date, a
// document's "Last-Modified" header and a push product's expiry.
#include "Classes/feeds/StoryFields.h"
#include "Classes/push/VelaPushProductListParser.h"
#include "FuzzInput.h"
#include "helpers/GXCache/ServerTimestamp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(fuzz::textOf(data, size));
    StoryFields::publicationDate(text);
    ServerTimestamp::dateFromLastModified(text);
    VelaPushProductListParser::expiryDateFromString(text);
    return 0;
}
