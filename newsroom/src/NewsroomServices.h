#pragma once

#include <memory>
#include <string>

namespace newsroom {

class Newsroom;
class AnalyticsCollector;
class FacebookService;
class PushSubscriptionService;
class StreamResolverService;
class StreamService;
class TipReceiverService;
class TwitterService;

// The live services the newsroom offers besides its content's documents, as
// installed on one newsroom. Install them before the newsroom starts, so that
// their host names are among the ones it answers for.
struct NewsroomServices {
    std::shared_ptr<AnalyticsCollector> analytics;
    std::shared_ptr<StreamResolverService> streamResolver;
    std::shared_ptr<StreamService> streams;
    std::shared_ptr<PushSubscriptionService> push;
    std::shared_ptr<TwitterService> twitter;
    std::shared_ptr<FacebookService> facebook;
    std::shared_ptr<TipReceiverService> tips;
};

// Services that keep records keep them below `dataDirectory`; without one
// they keep them in memory for as long as the newsroom runs.
NewsroomServices installServices(Newsroom& newsroom, const std::string& dataDirectory = {});

}  // namespace newsroom
