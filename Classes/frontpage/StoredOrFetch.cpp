/*
 * Applies the stored-or-fetch rule to the content cache. It is written once for callers that may
 * wait on the server and once split in two for callers that may not. Each step checks the cache's
 * own record of age and expiry.
 */
#include "Classes/frontpage/StoredOrFetch.h"

#include "cacheModule/Cache.h"

StoredOrFetch::Decision StoredOrFetch::decide(Cache* cache, const std::string& objectName, std::int64_t maximumAge) {
    if (!cache || !cache->hasDataWithString(objectName)) {
        return Decision::fetchAdding;
    }
    if (!cache->isTooOld(maximumAge, objectName)) {
        return Decision::storedCopy;
    }
    // The stored copy is too old, so the server's time decides: an expired copy is replaced,
    // otherwise it is used anyway.
    return cache->isExpiredWithString(objectName) ? Decision::fetchReplacing : Decision::storedCopy;
}

std::optional<StoredOrFetch::Decision> StoredOrFetch::decideWithoutServer(Cache* cache, const std::string& objectName,
                                                                          std::int64_t maximumAge) {
    if (!cache || !cache->hasDataWithString(objectName)) {
        return Decision::fetchAdding;
    }
    if (!cache->isTooOld(maximumAge, objectName)) {
        return Decision::storedCopy;
    }
    // An empty result means the caller must ask the server's time and then call
    // decideWithServerTime.
    return std::nullopt;
}

StoredOrFetch::Decision StoredOrFetch::decideWithServerTime(Cache* cache, const std::string& objectName,
                                                            std::int64_t serverSeconds) {
    // This step does not check whether the object is stored, because it follows a
    // decideWithoutServer that returned nothing.
    if (!cache) {
        return Decision::fetchAdding;
    }
    return cache->isExpiredAgainst(objectName, serverSeconds) ? Decision::fetchReplacing : Decision::storedCopy;
}
