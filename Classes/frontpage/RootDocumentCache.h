#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Classes/frontpage/ArticleFrontPageStore.h"
#include "Classes/frontpage/StoredOrFetch.h"
#include "platform/foundation/Value.h"

namespace platform {
class Image;
}
class Cache;

// A video module's root document (categories, headline clips and the header
// above them) as the content cache keeps it, and the choice between the
// stored copy and the network when a root screen is first shown. The object
// names come from the module's title M: the categories under M, the
// headlines under "M_headlines", the header as a one-element array under
// "M_headlines_header"; the category icons live in the image folder M.
//
// The choice, given the module's maximum age, is `StoredOrFetch` on the
// categories under M. A stored copy stays readable however old it is, so a screen whose fetch
// fails can still show it.
class RootDocumentCache {
public:
    using Decision = StoredOrFetch::Decision;
    using Stored = ArticleFrontPageStore::Stored;

    static constexpr const char* emptyIconName = ArticleFrontPageStore::emptyIconName;

    RootDocumentCache(std::shared_ptr<Cache> cache, std::string moduleTitle);

    const std::shared_ptr<Cache>& cache() const { return _cache; }
    const std::string& objectName() const { return _store.objectName(); }
    std::string headlinesObjectName() const { return _store.headlinesObjectName(); }
    std::string headerObjectName() const { return _store.headerObjectName(); }

    bool hasStoredCopy() const;
    Decision decide(std::int64_t maximumAge) const;
    // The same in two steps (StoredOrFetch): the main thread asks the
    // server's time on a queue when the first step has no answer.
    std::optional<Decision> decideWithoutServer(std::int64_t maximumAge) const;
    Decision decideWithServerTime(std::int64_t serverSeconds) const;
    // The address whose "Last-Modified" is the server's time.
    std::string timestampAddress() const;

    // The stored document, however old; none when its categories cannot be read.
    std::optional<Stored> read() const { return _store.read(); }
    // A first load adds what the document has; a reload (`replacing`)
    // replaces it, and drops the stored headlines and header when the new
    // document has none. Nothing is stored for a document without categories.
    void store(const platform::Value& categories, const platform::Value& headlines,
               const std::optional<std::string>& itemHeader, bool replacing) const {
        _store.store(categories, headlines, itemHeader, replacing);
    }

    // A category's icon: the package's empty icon for the empty address; the
    // copy in the image folder M; else the address fetched now, waiting at
    // most `timeout` seconds, and kept in the folder when it is a picture.
    // None when it cannot be had. Waits for the network: screens take the
    // three steps below instead, fetching on a queue.
    std::shared_ptr<platform::Image> iconForCategory(const std::string& address, double timeout) const;

    // The icon without the network: the empty icon, the copy in the folder
    // M, or (`packaged`) the package's picture of the address's file name,
    // which is then stored in the folder M too. None: it must be fetched.
    std::shared_ptr<platform::Image> iconAtHand(const std::string& address, bool packaged) const;
    // Whether the address names a file an icon can be fetched and kept as.
    static bool canFetchIcon(const std::string& address);
    // The picture at the address, waiting at most `timeout` seconds; none
    // when it cannot be had. Touches no store: safe on any thread.
    static std::shared_ptr<platform::Image> fetchIcon(const std::string& address, double timeout);
    // Keeps a fetched icon in the folder M, under the address's file name.
    void keepIcon(const std::shared_ptr<platform::Image>& icon, const std::string& address) const;

private:
    std::shared_ptr<Cache> _cache;
    ArticleFrontPageStore _store;
};
