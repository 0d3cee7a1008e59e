#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Value.h"

class CacheTable;

// The web pages of table `html`, found by page identifier, each stored as a
// binary property list with the time of its last write, with their images,
// style sheets and scripts in documents folder + "/<pageId>". Rows and times
// read are kept in the owner's in-memory layer ("<pageId>_data",
// "<pageId>_secondsSinceEpoch").
class StoredPages {
public:
    // The most surplus pages one clean-up removes.
    static constexpr int surplusPagesPerCleanup = 50;

    StoredPages(CacheTable& table, platform::Value& layer) : _table(table), _layer(layer) {}

    bool hasData(int pageId);
    platform::Value value(const std::string& column, int pageId) const;
    bool isTooOld(std::int64_t maximumAge, int pageId);
    std::int64_t storedSeconds(int pageId) const;
    bool write(const std::string& html, const std::string& name, int pageId, bool update);
    // The row and the page's resource folder.
    void remove(int rowId, int pageId);
    // Pages written more than `maximumAge` seconds ago, then at most
    // surplusPagesPerCleanup beyond the newest `maximumPages` (the newest
    // win, and among equal times the higher row id). Each set goes in one
    // transaction, the resource folders only once it is committed.
    void clean(std::int64_t maximumAge, std::int64_t maximumPages);

    // Downloads the images, style sheets and scripts the page refers to
    // (relative references from `pagesURL`) into the page's folder and
    // answers the page pointing at them. A resource that cannot be fetched
    // keeps its address, so the page still finds it on the network.
    static std::string withStoredResources(const std::string& html, int pageId, const std::string& pagesURL);

private:
    bool removeRows(const platform::Array& rows);

    CacheTable& _table;
    platform::Value& _layer;
};
