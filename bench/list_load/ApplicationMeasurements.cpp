#include <stdexcept>

#include "BenchFeed.h"
#include "Classes/blog/ArticleListLoader.h"
#include "Measurements.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/HostMap.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"

namespace {

std::shared_ptr<ArticleListLoadResult> loadList(const MeasurementSetting& setting, std::int64_t maximumAge) {
    ArticleListLoad load;
    load.url = "http://" + std::string(benchFeedHost) + benchFeedPath(setting.items);
    load.title = benchListTitle(setting.items);
    // The cold load passes 300 and the warm read passes 1000000000; the fromCache checks below
    // confirm which path each one took.
    load.nodeObjectMaxAge = maximumAge;
    return std::make_shared<ArticleListLoadResult>(ArticleListLoader::loadXMLData(load));
}

}  // namespace

void prepareApplication(const MeasurementSetting& setting) {
    platform::Log::setSink([](const std::string&) {});
    platform::Home::setPath(setting.home);
    // Pairs benchFeedHost with loopback and the setting's port, so the loader's URL, which names
    // the feed's host, reaches the local server on that port.
    platform::HostMap::setCurrent(platform::HostMap({benchFeedHost}, "127.0.0.1", setting.port));
    // The packaged database is placed on first use: an installation has it.
    if (!Cache::create()) {
        throw std::runtime_error("the cache database cannot be opened");
    }
}

Loaded loadListThroughApplication(const MeasurementSetting& setting) {
    auto result = loadList(setting, 300);
    // A cold measurement that finds a stored list would time the wrong path, so it fails instead
    // of reporting.
    if (result->fromCache) {
        throw std::runtime_error("a cold load found a stored list");
    }
    // The result converts to the shared_ptr<void> in Loaded, so the list is freed only after the
    // caller stops the clock.
    return {result->articleItems.size(), result};
}

Loaded readListBackThroughApplication(const MeasurementSetting& setting) {
    auto result = loadList(setting, 1000000000);
    if (!result->fromCache) {
        throw std::runtime_error("a warm load read the feed");
    }
    return {result->articleItems.size(), result};
}
