#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class CacheTable;

// The feed documents of table `xmlobject`, found by name, each stored whole
// as a binary property list with the time of its last write. Rows read by
// hasData and the times read by isTooOld are kept in the owner's in-memory
// layer ("<name>_data", "<name>_secondsSinceEpoch") and are not refreshed by
// writes. A row is kept without its document, which is read when asked for;
// before this object replaces or deletes a row it found, it reads that row's
// document into the layer, so that its answers stay the same.
class StoredDocuments {
public:
    StoredDocuments(CacheTable& table, platform::Value& layer) : _table(table), _layer(layer) {}

    bool hasData(const std::string& name);
    // The named column of the row hasData found, deserialised; nothing without one.
    platform::Value value(const std::string& column, const std::string& name) const;
    bool isTooOld(std::int64_t maximumAge, const std::string& name);
    // The time isTooOld read (0 before it).
    std::int64_t storedSeconds(const std::string& name) const;

    // A document that cannot be serialised is not written: an update would
    // otherwise replace a good stored copy with nothing. An update of a name
    // that holds no row stores it.
    bool write(const platform::Value& document, const std::string& name, bool update);
    void remove(const std::string& name);
    // Gives the row named `from` the name `to`, keeping its document and the
    // time it was written; false (nothing changed) when there is no such row
    // or `to` is taken.
    bool rename(const std::string& from, const std::string& to);
    // Deletes, in one transaction, every document last written before
    // `oldest` but those named in `kept`; the names deleted, or none when the
    // file was busy and nothing was deleted.
    std::optional<std::vector<std::string>> removeWrittenBefore(std::int64_t oldest,
                                                                const std::set<std::string>& kept = {});

private:
    platform::Value storedDocument(const platform::Value& row) const;
    static std::string documentQuery(const platform::Value& row);
    void keepDocumentRead(const std::string& name);

    CacheTable& _table;
    platform::Value& _layer;
};
