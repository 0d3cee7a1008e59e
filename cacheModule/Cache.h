#pragma once

#include <memory>
#include <string>

#include "cacheModule/Database.h"
#include "helpers/GXCache/GXContentCache.h"

// The screens' content cache: stored feed documents, pages and images, with
// the limits of cache.plist and its own connection to the cache database.
// A screen makes one for the address it shows (the address asked for its
// modification time) and uses it from one thread.
//
// Reading a document: hasDataWithString first; isTooOld and getValue only
// after it answered true; isExpiredWithString only after isTooOld.
class Cache : public GXContentCache {
public:
    // Reads cache.plist and opens the database; nothing (after logging
    // "Could not open db.") when the database cannot be opened.
    static std::shared_ptr<Cache> create();
    static std::shared_ptr<Cache> withString(const std::string& address);

    const std::string& path() const { return _timestampAddress; }
    Database* db() const { return static_cast<Database*>(GXContentCache::db()); }

private:
    Cache(platform::Value defines, std::unique_ptr<Database> db, std::string address);
};
