// Front pages read with ArticleFrontPageParser: the Blog's front page (given
// the header kept from before) and a video module's root document (given none).
#include <memory>

#include "Classes/frontpage/ArticleFrontPageParser.h"
#include "FuzzInput.h"
#include "platform/foundation/XMLParser.h"

namespace {

void readFrontPage(const std::string& document, std::optional<std::string> header) {
    auto reader = std::make_shared<ArticleFrontPageParser>(std::move(header));
    platform::XMLParser parser(document);
    parser.setDelegate(reader);
    parser.parse();
    // What the screens take from it.
    for (const auto& category : reader->categories().arrayRef()) {
        category["cat_url"].string();
        category["cat_name"].string();
    }
    for (const auto& headline : reader->headlines().arrayRef()) {
        headline["link"].string();
        headline["title"].string();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    std::string document(fuzz::textOf(data, size));
    readFrontPage(document, std::string("Siste fra bloggen"));
    readFrontPage(document, std::nullopt);
    return 0;
}
