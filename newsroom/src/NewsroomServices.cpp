#include "newsroom/src/NewsroomServices.h"

#include "newsroom/src/AnalyticsCollector.h"
#include "newsroom/src/Newsroom.h"
#include "newsroom/src/StreamResolverService.h"
#include "newsroom/src/StreamService.h"

namespace newsroom {

NewsroomServices installServices(Newsroom& newsroom) {
    NewsroomServices services;
    services.analytics = AnalyticsCollector::installIn(newsroom);
    services.streamResolver = StreamResolverService::installIn(newsroom);
    services.streams = StreamService::installIn(newsroom);
    return services;
}

}  // namespace newsroom
