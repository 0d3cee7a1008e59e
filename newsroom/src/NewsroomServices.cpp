/*
 * Installs all of the newsroom's live services on one newsroom and hands back shared handles to
 * the seven that callers may need to reach afterwards, while the search, mobile news, weather and
 * stats services are installed and then left to the newsroom alone. The upload folder is set
 * first, before any service is installed. The data directory goes unchanged to the four services
 * that are given it, so an empty one reaches them as empty too.
 */
#include "newsroom/src/NewsroomServices.h"

#include "newsroom/src/AnalyticsCollector.h"
#include "newsroom/src/FacebookService.h"
#include "newsroom/src/ArticleSearchService.h"
#include "newsroom/src/MobileNewsService.h"
#include "newsroom/src/Newsroom.h"
#include "newsroom/src/PushSubscriptionService.h"
#include "newsroom/src/StreamResolverService.h"
#include "newsroom/src/StatsSiteService.h"
#include "newsroom/src/StreamService.h"
#include "newsroom/src/TipReceiverService.h"
#include "newsroom/src/TwitterService.h"
#include "newsroom/src/WeatherService.h"
#include "platform/foundation/FileManager.h"

namespace newsroom {

NewsroomServices installServices(Newsroom& newsroom, const std::string& dataDirectory) {
    NewsroomServices services;
    // With an empty data directory the upload folder is left unset, so the newsroom falls back on
    // a temporary folder of its own.
    if (!dataDirectory.empty()) {
        // Beside the tips, so that a kept part's file is moved there, not copied.
        newsroom.setUploadFolder(platform::FileManager::join(dataDirectory, "uploads"));
    }
    services.analytics = AnalyticsCollector::installIn(newsroom);
    services.streamResolver = StreamResolverService::installIn(newsroom);
    services.streams = StreamService::installIn(newsroom);
    services.push = PushSubscriptionService::installIn(newsroom, dataDirectory);
    services.twitter = TwitterService::installIn(newsroom, dataDirectory);
    services.facebook = FacebookService::installIn(newsroom, dataDirectory);
    services.tips = TipReceiverService::installIn(newsroom, dataDirectory);
    ArticleSearchService::installIn(newsroom);
    MobileNewsService::installIn(newsroom);
    WeatherService::installIn(newsroom);
    StatsSiteService::installIn(newsroom);
    return services;
}

}  // namespace newsroom
