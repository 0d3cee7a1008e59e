#include "PushServiceFixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"

PushServiceFixture::PushServiceFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vela-push-data-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) {
        _dataDirectory = made;
    } else {
        ADD_FAILURE() << "cannot make a data folder";
    }
    platform::RunLoop::main().adoptCurrentThread();
    platform::Clock::setNow(platform::Date(frozenNow));
    platform::TimeZone::setDefault("UTC+2");
    service = newsroom::PushSubscriptionService::install(server.newsroom(), _dataDirectory);
    server.mapHost(newsroom::PushSubscriptionService::defaultHost);
}

PushServiceFixture::~PushServiceFixture() {
    platform::RunLoop::main().runUntilIdle(10);
    platform::Random::useSystemSource();
    platform::TimeZone::resetDefaultTimeZone();
    platform::Clock::useSystemTime();
    platform::FileManager::removeItem(_dataDirectory);
}

std::vector<newsroom::Request> PushServiceFixture::serviceRequests(const std::string& type) {
    std::vector<newsroom::Request> found;
    for (const auto& request : server->requestsFor(newsroom::PushSubscriptionService::defaultHost,
                                                   newsroom::PushSubscriptionService::path)) {
        if (type.empty() || request.parameter("type") == type) {
            found.push_back(request);
        }
    }
    return found;
}
