#include "newsroom/src/NewsroomServices.h"

#include "newsroom/src/Newsroom.h"
#include "newsroom/src/PushSubscriptionService.h"

namespace newsroom {

NewsroomServices installServices(Newsroom& newsroom, const std::string& dataDirectory) {
    NewsroomServices services;
    services.push = PushSubscriptionService::installIn(newsroom, dataDirectory);
    return services;
}

}  // namespace newsroom
