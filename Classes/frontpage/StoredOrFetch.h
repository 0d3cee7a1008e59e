#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Cache;

// The one rule every front page and list follows before it asks the server
// for a document it keeps in the content cache under `objectName`:
// - nothing stored: fetch and add (`fetchAdding`);
// - stored and younger than `maximumAge` seconds: the stored copy;
// - older, but the server's "Last-Modified" is no later than the stored copy
//   (a HEAD request, the caller waits for it): the stored copy;
// - older and changed on the server: fetch and replace (`fetchReplacing`).
// Without a cache there is nothing stored.
class StoredOrFetch {
public:
    enum class Decision { storedCopy, fetchAdding, fetchReplacing };

    static Decision decide(Cache* cache, const std::string& objectName, std::int64_t maximumAge);

    // The rule in two steps, for the main thread, which never waits for the
    // HEAD request: what can be decided without the server (none: a stored
    // copy too old, whose fate the server's time decides), then the
    // decision once the server's time (ServerTimestamp, asked on a queue) is known.
    static std::optional<Decision> decideWithoutServer(Cache* cache, const std::string& objectName,
                                                       std::int64_t maximumAge);
    static Decision decideWithServerTime(Cache* cache, const std::string& objectName, std::int64_t serverSeconds);
};
