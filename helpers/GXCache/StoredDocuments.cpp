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

bool StoredDocuments::hasData(const std::string& name) {
    std::string layerKey = name + "_data";
    if (_layer.has(layerKey)) {
        return true;
    }
    Value row = _table.firstRow("SELECT * FROM xmlobject WHERE name=?", {GXDatabase::textEntry(1, name)});
    if (!row) {
        return false;
    }
    _layer.set(layerKey, std::move(row));
    return true;
}

Value StoredDocuments::value(const std::string& column, const std::string& name) const {
    const Value& row = _layer[name + "_data"];
    return row ? _table.deserialise(row[column]) : Value();
}

bool StoredDocuments::isTooOld(std::int64_t maximumAge, const std::string& name) {
    std::int64_t stored = _table.storedSeconds("SELECT secondsSinceEpoch FROM xmlobject WHERE name=?",
                                               {GXDatabase::textEntry(1, name)});
    _layer.set(name + "_secondsSinceEpoch", Value(static_cast<long long>(stored)));
    return CacheFiles::nowInSeconds() - stored > maximumAge;
}

std::int64_t StoredDocuments::storedSeconds(const std::string& name) const {
    return _layer[name + "_secondsSinceEpoch"].integer();
}

bool StoredDocuments::write(const Value& document, const std::string& name, bool update) {
    std::optional<Data> bytes = _table.serialise(document);
    if (!bytes || !_table.db()) {
        return false;
    }
    std::string seconds = std::to_string(CacheFiles::nowInSeconds());
    std::string timestamp = platform::StringFormat::dateText(platform::Clock::now());
    if (update) {
        Value row = _table.firstRow("SELECT id FROM xmlobject WHERE name=?", {GXDatabase::textEntry(1, name)});
        if (row) {
            return _table.run("UPDATE xmlobject SET object=?, timestamp=?, secondsSinceEpoch=" + seconds +
                                  " WHERE id=" + std::to_string(row["id"].integer()),
                              {GXDatabase::blobEntry(1, std::move(*bytes)), GXDatabase::textEntry(2, timestamp)});
        }
    }
    return _table.run(
        "INSERT INTO xmlobject(name, object, timestamp, secondsSinceEpoch) VALUES(?, ?, ?, " + seconds + ")",
        {GXDatabase::textEntry(1, name), GXDatabase::blobEntry(2, std::move(*bytes)),
         GXDatabase::textEntry(3, timestamp)});
}

void StoredDocuments::remove(const std::string& name) {
    _table.run("DELETE FROM xmlobject WHERE name=?", {GXDatabase::textEntry(1, name)});
}

std::optional<std::vector<std::string>> StoredDocuments::removeWrittenBefore(std::int64_t oldest) {
    Array rows = _table.rows("SELECT id, name FROM xmlobject WHERE secondsSinceEpoch<" + std::to_string(oldest));
    std::vector<std::string> names;
    if (rows.empty()) {
        return names;
    }
    bool committed = _table.inTransaction([&] {
        for (const Value& row : rows) {
            _table.run("DELETE FROM xmlobject WHERE id=" + std::to_string(row["id"].integer()));
        }
    });
    if (!committed) {
        return std::nullopt;
    }
    for (const Value& row : rows) {
        names.push_back(row["name"].string());
    }
    return names;
}
