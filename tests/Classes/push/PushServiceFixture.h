#pragma once

#include <memory>
#include <string>
#include <vector>

#include "newsroom/src/Newsroom.h"
#include "newsroom/src/PushSubscriptionService.h"
#include "platform/foundation/HostMap.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

// A newsroom of its own on a free loopback port with a push subscription
// service whose records go to a fresh data folder, for one test; a fresh
// home, the clock frozen at 2013-05-01 12:00:00 UTC and the device in UTC+2.
// Everything is put back afterwards.
class PushServiceFixture {
public:
    static constexpr double frozenNow = 1367409600;  // 2013-05-01T12:00:00Z

    PushServiceFixture();
    ~PushServiceFixture();
    PushServiceFixture(const PushServiceFixture&) = delete;
    PushServiceFixture& operator=(const PushServiceFixture&) = delete;

    newsroom::Newsroom& newsroom() { return *_newsroom; }
    newsroom::PushSubscriptionStore& store() { return service->store(); }
    const std::string& dataDirectory() const { return _dataDirectory; }

    // The requests the service received, of one type ("" for all).
    std::vector<newsroom::Request> serviceRequests(const std::string& type = "");

    TemporaryHome home;
    TestEnvironment environment{frozenNow};  // after the home: it ends while the home is there
    std::shared_ptr<newsroom::PushSubscriptionService> service;

private:
    std::string _dataDirectory;
    std::unique_ptr<newsroom::Newsroom> _newsroom;
    platform::HostMap _previousHostMap;
};
