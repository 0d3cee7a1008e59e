// The other documents the application reads from its servers: the News tab's
// category list, the More Apps feed, the weather forecast under the front
// page's header and the stream resolver's answer.
#include "Classes/news/ArticleCategoriesModel.h"
#include "Classes/news/HeaderView.h"
#include "Classes/services/MoreAppsModel.h"
#include "Classes/shared/StreamResolverAnswer.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    platform::Data document(data, data + size);
    std::string_view text = fuzz::textOf(data, size);

    for (const auto& category : ArticleCategoriesModel::categoriesOfDocument(document)) {
        (void)category;
    }
    MoreAppsModel::appsFromFeed(document);
    HeaderView::readingOf(document, "http://static.vela.test/weather/", "http://wap.vela.test/weather");
    StreamResolverAnswer::streamURL(text, 82018);
    return 0;
}
