#include "newsroom/src/NewsroomServices.h"

#include "newsroom/src/Newsroom.h"
#include "newsroom/src/PushSubscriptionService.h"

namespace newsroom {

void installNewsroomServices(Newsroom& newsroom, const std::string& dataDirectory) {
    PushSubscriptionService::install(newsroom, dataDirectory);
}

}  // namespace newsroom
