/*
 * Reads and writes named documents in table xmlobject through CacheTable and caches rows in the
 * shared layer. hasData must run before value: it loads a row without its blob under
 * "<name>_data". value then deserialises a column from that row or fetches the blob by row id.
 * write, remove, rename and removeWrittenBefore change the table. write (on update) and both
 * removals first call keepDocumentRead, so a cached row gains its document before the table loses
 * it. isTooOld stores the write time that storedSeconds later reads.
 */
#include "helpers/GXCache/StoredDocuments.h"

#include <utility>

#include "helpers/GXCache/CacheFiles.h"
#include "helpers/GXCache/CacheTable.h"
#include "helpers/GXCache/GXDatabase.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/StringFormat.h"

using platform::Array;
using platform::Data;
using platform::Value;

namespace {

// Both the blob column's name and the key a cached row gets once its document has been read into
// it.
constexpr const char* documentColumn = "object";

// For example "news" becomes "news_data".
std::string layerKey(const std::string& name) { return name + "_data"; }

}  // namespace

// The row without its document: a freshness check (and a screen that only
// asks whether a list is stored) must not read a blob of megabytes. The
// document is read when it is asked for.
bool StoredDocuments::hasData(const std::string& name) {
    // A name found once keeps answering true from the layer, without a query.
    if (_layer.has(layerKey(name))) {
        return true;
    }
    Value row = _table.firstRow("SELECT id, name, timestamp, secondsSinceEpoch FROM xmlobject WHERE name=?",
                                {GXDatabase::textEntry(1, name)});
    if (!row) {
        return false;
    }
    _layer.set(layerKey(name), std::move(row));
    return true;
}

Value StoredDocuments::value(const std::string& column, const std::string& name) const {
    const Value& row = _layer[layerKey(name)];
    if (!row) {
        return Value();
    }
    // Columns other than the document come from the cached row. The document comes from the row
    // only after keepDocumentRead put it there; otherwise it is read from the table by the row's
    // id.
    if (row.has(column) || column != documentColumn) {
        return _table.deserialise(row[column]);
    }
    return _table.storedDocument(documentQuery(row));
}

std::string StoredDocuments::documentQuery(const Value& row) {
    // An id of 7 gives "SELECT object FROM xmlobject WHERE id=7".
    return "SELECT object FROM xmlobject WHERE id=" + std::to_string(row["id"].integer());
}

// The document of the row hasData found, read from the table and moved
// out of the row it came in: a copy would be another megabytes.
Value StoredDocuments::storedDocument(const Value& row) const {
    Value found = _table.firstRow(documentQuery(row));
    // No row, or a row that is not a dictionary, gives an empty value.
    if (!found.isDictionary()) {
        return Value();
    }
    platform::Dictionary& columns = found.mutableDictionary();
    auto column = columns.find(documentColumn);
    return column == columns.end() ? Value() : std::move(column->second);
}

// What hasData read stays what this object answers, also after it writes
// over the row: the document is read before it is replaced.
void StoredDocuments::keepDocumentRead(const std::string& name) {
    std::string key = layerKey(name);
    // There is nothing to keep when hasData never cached this name or the document is already in
    // the row.
    if (!_layer.has(key) || _layer[key].has(documentColumn)) {
        return;
    }
    // The cached row is copied, given its document, and set back under the same key.
    Value row = _layer[key];
    row.set(documentColumn, storedDocument(row));
    _layer.set(key, std::move(row));
}

bool StoredDocuments::isTooOld(std::int64_t maximumAge, const std::string& name) {
    std::int64_t stored = _table.storedSeconds("SELECT secondsSinceEpoch FROM xmlobject WHERE name=?",
                                               {GXDatabase::textEntry(1, name)});
    _layer.set(name + "_secondsSinceEpoch", Value(static_cast<long long>(stored)));
    // The time is cached first, whatever the answer. With maximumAge 3600, a row written at 1000
    // is too old at 5000, since 4000 exceeds 3600.
    return CacheFiles::nowInSeconds() - stored > maximumAge;
}

std::int64_t StoredDocuments::storedSeconds(const std::string& name) const {
    return _layer[name + "_secondsSinceEpoch"].integer();
}

bool StoredDocuments::write(const Value& document, const std::string& name, bool update) {
    if (!_table.db()) {
        return false;
    }
    if (update) {
        keepDocumentRead(name);  // an insert leaves the row found in place
    }
    // Set only for an update of an existing row; otherwise the callback inserts.
    std::optional<std::int64_t> existing;
    if (update) {
        Value row = _table.firstRow("SELECT id FROM xmlobject WHERE name=?", {GXDatabase::textEntry(1, name)});
        if (row) {
            existing = row["id"].integer();
        }
    }
    // Both write times are taken once, before the callback, for whichever statement runs.
    std::string seconds = std::to_string(CacheFiles::nowInSeconds());
    std::string timestamp = platform::StringFormat::dateText(platform::Clock::now());
    // The document is written into the row's blob after the row: its bytes
    // are never bound (see CacheTable::writeDocument).
    return _table.writeDocument(
        document, "xmlobject", documentColumn, [&](std::uint64_t size) -> std::optional<std::int64_t> {
            // The callback receives the serialised size and reserves that much blob room, for
            // example "zeroblob(2048)". It answers the id of the row whose blob is filled, or none
            // when its statement failed.
            std::string room = "zeroblob(" + std::to_string(size) + ")";
            if (existing) {
                bool updated = _table.run("UPDATE xmlobject SET object=" + room + ", timestamp=?, secondsSinceEpoch=" +
                                              seconds + " WHERE id=" + std::to_string(*existing),
                                          {GXDatabase::textEntry(1, timestamp)});
                return updated ? existing : std::nullopt;
            }
            bool inserted = _table.run("INSERT INTO xmlobject(name, object, timestamp, secondsSinceEpoch) VALUES(?, " +
                                           room + ", ?, " + seconds + ")",
                                       {GXDatabase::textEntry(1, name), GXDatabase::textEntry(2, timestamp)});
            return inserted ? std::optional(_table.db()->lastInsertRowId()) : std::nullopt;
        });
}

void StoredDocuments::remove(const std::string& name) {
    // The document is cached before the row is deleted.
    keepDocumentRead(name);
    _table.run("DELETE FROM xmlobject WHERE name=?", {GXDatabase::textEntry(1, name)});
}

std::optional<std::vector<std::string>> StoredDocuments::removeWrittenBefore(std::int64_t oldest,
                                                                             const std::set<std::string>& kept) {
    Array rows = _table.rows("SELECT id, name FROM xmlobject WHERE secondsSinceEpoch<" + std::to_string(oldest));
    // Kept names are dropped before anything is read or deleted.
    std::erase_if(rows, [&](const Value& row) { return kept.contains(row["name"].string()); });
    std::vector<std::string> names;
    if (rows.empty()) {
        // No old rows gives an empty list, not a failure.
        return names;
    }
    for (const Value& row : rows) {
        // Documents are cached before the deletes, so the layer keeps its answers once the
        // transaction commits.
        keepDocumentRead(row["name"].string());
    }
    bool committed = _table.inTransaction([&] {
        for (const Value& row : rows) {
            _table.run("DELETE FROM xmlobject WHERE id=" + std::to_string(row["id"].integer()));
        }
    });
    if (!committed) {
        return std::nullopt;
    }
    // Names are reported only after the whole set has committed.
    for (const Value& row : rows) {
        names.push_back(row["name"].string());
    }
    return names;
}

bool StoredDocuments::rename(const std::string& from, const std::string& to) {
    // With no database, or the same name on both sides, there is nothing to do and the answer is
    // false.
    if (!_table.db() || from == to) {
        return false;
    }
    bool renamed = false;
    bool committed = _table.inTransaction([&] {
        // The check that `to` is free and the rename commit together or not at all.
        Value taken = _table.firstRow("SELECT id FROM xmlobject WHERE name=?", {GXDatabase::textEntry(1, to)});
        Value found = _table.firstRow("SELECT id FROM xmlobject WHERE name=?", {GXDatabase::textEntry(1, from)});
        if (taken || !found) {
            return;
        }
        renamed = _table.run("UPDATE xmlobject SET name=? WHERE id=" + std::to_string(found["id"].integer()),
                             {GXDatabase::textEntry(1, to)});
    });
    // A taken name or a missing row still commits, but leaves renamed false.
    return committed && renamed;
}
