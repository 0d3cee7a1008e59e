#pragma once

#include <memory>

namespace newsroom {

class Newsroom;
class AnalyticsCollector;
class StreamResolverService;
class StreamService;

// The live services the newsroom offers besides its content's documents, as
// installed on one newsroom. Install them before the newsroom starts, so that
// their host names are among the ones it answers for.
struct NewsroomServices {
    std::shared_ptr<AnalyticsCollector> analytics;
    std::shared_ptr<StreamResolverService> streamResolver;
    std::shared_ptr<StreamService> streams;
};

NewsroomServices installServices(Newsroom& newsroom);

}  // namespace newsroom
