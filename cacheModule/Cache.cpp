/*
 * Makes Cache objects: reads cache.plist from the main bundle, opens the database it names, and
 * hands both with the address to GXContentCache, giving null when the database does not open.
 */
#include "cacheModule/Cache.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

Cache::Cache(platform::Value defines, std::unique_ptr<Database> db, std::string address)
    : GXContentCache(std::move(defines), std::move(db), std::move(address), true) {}

// An empty address passed to withString.
std::shared_ptr<Cache> Cache::create() { return withString({}); }

std::shared_ptr<Cache> Cache::withString(const std::string& address) {
    platform::Value defines = platform::PropertyList::dictionaryWithContentsOfFile(
        platform::Bundle::mainBundle()->pathForResource("cache", "plist"));
    auto db = std::make_unique<Database>(defines["databaseName"].string());
    if (!db->open()) {
        platform::Log::line("Could not open db.");
        return nullptr;
    }
    return std::shared_ptr<Cache>(new Cache(std::move(defines), std::move(db), address));
}
