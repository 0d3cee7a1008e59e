// RSS feeds as the list screens read them: RssObject for the article lists,
// VideoRssObject for the clip lists (the same reader, the guid kept as "progId").
#include <memory>

#include "Classes/feeds/RssObject.h"
#include "Classes/feeds/VideoRssObject.h"
#include "FuzzInput.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/PresentedAlerts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    platform::RunLoop::main().adoptCurrentThread();
    std::string feed(fuzz::textOf(data, size));

    RssObject articles{std::weak_ptr<RssObjectParent>()};
    articles.parseXMLData(feed);
    VideoRssObject clips{std::weak_ptr<RssObjectParent>()};
    clips.parseXMLData(feed);
    // Both read the same items; only the guid's key differs.
    if (articles.stories().size() != clips.stories().size()) {
        __builtin_trap();
    }
    // A broken feed shows the loading-error alert; it is not pressed here.
    platform::PresentedAlerts::clear();
    return 0;
}
