/*
 * Sets up a private newsroom with a push subscription service for one test, and tears it down
 * afterwards. The constructor makes a temporary data folder, sets the device time zone, starts the
 * server, and maps each of its host names to its loopback port. The destructor drains the main run
 * loop, stops the server, restores the earlier host map and removes the folder.
 */
#include "PushServiceFixture.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"

PushServiceFixture::PushServiceFixture() : _previousHostMap(platform::HostMap::current()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vela-push-data-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in place, so the buffer must be writable. On failure
    // the folder name stays empty and the test is marked failed.
    if (char* made = ::mkdtemp(pattern.data())) {
        _dataDirectory = made;
    } else {
        ADD_FAILURE() << "cannot make a data folder";
    }
    platform::TimeZone::setDefault("UTC+2");

    _newsroom = std::make_unique<newsroom::Newsroom>();
    service = newsroom::PushSubscriptionService::installIn(*_newsroom, _dataDirectory);
    if (!_newsroom->start()) {
        ADD_FAILURE() << "the newsroom did not start";
    }
    platform::HostMap::setCurrent(platform::HostMap(_newsroom->hostNames(), "127.0.0.1", _newsroom->port()));
}

PushServiceFixture::~PushServiceFixture() {
    // Pending main-loop work runs first, so answers still queued reach their callbacks before the
    // server stops.
    platform::RunLoop::main().runUntilIdle(10);
    _newsroom->stop();
    platform::HostMap::setCurrent(_previousHostMap);
    _newsroom.reset();
    service.reset();
    platform::FileManager::removeItem(_dataDirectory);
}

std::vector<newsroom::Request> PushServiceFixture::serviceRequests(const std::string& type) {
    std::vector<newsroom::Request> found;
    for (const auto& request : _newsroom->requestsFor(newsroom::PushSubscriptionService::defaultHost,
                                                      newsroom::PushSubscriptionService::path)) {
        // An empty type keeps every request to the service path.
        if (type.empty() || request.parameter("type") == type) {
            found.push_back(request);
        }
    }
    return found;
}
