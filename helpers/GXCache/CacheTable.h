#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

class GXDatabase;

// The statements the stored documents and pages share over one connection:
// rows taken out of the connection's results at once, documents serialised
// as binary property lists, the time a row was written, and deletions in one
// transaction. The connection is not owned. Failures are written to the log
// only when the owner writes one (Cache does, GXCache does not).
class CacheTable {
public:
    CacheTable(GXDatabase* db, bool writesLog) : _db(db), _writesLog(writesLog) {}

    GXDatabase* db() const { return _db; }
    void log(const std::string& line) const;

    platform::Array rows(const std::string& sql, const platform::Array& bindArray = {});
    platform::Value firstRow(const std::string& sql, const platform::Array& bindArray = {});
    // A statement without rows; false when it failed or there is no connection.
    bool run(const std::string& sql, const platform::Array& bindArray = {});

    // The "secondsSinceEpoch" of the first row the query answers (0 without one).
    std::int64_t storedSeconds(const std::string& sql, const platform::Array& bindArray);

    std::optional<platform::Data> serialise(const platform::Value& document) const;
    // Serialises the document straight into its row's blob, in one savepoint.
    // SQLite copies a bound blob into the record it builds, so a document
    // serialised first and then bound would be held twice. `writeRow` writes
    // the row with zeroblob(size) in `column` and answers its rowid, none
    // when it failed; nothing is stored then.
    bool writeDocument(const platform::Value& document, const std::string& table, const std::string& column,
                       const std::function<std::optional<std::int64_t>(std::uint64_t size)>& writeRow);
    platform::Value deserialise(const platform::Value& stored) const;
    platform::Value deserialise(std::string_view bytes) const;
    // The document in the first column of the first row the query answers,
    // deserialised where SQLite holds it (as deserialise(none) without one).
    platform::Value storedDocument(const std::string& sql) const;

    // Runs `work` in one transaction. A COMMIT refused (the file busy past
    // the time-out) would leave the transaction open on a connection that is
    // kept for the cache's whole life, holding every other writer out: it is
    // rolled back, and the answer is false, as when the transaction cannot
    // begin at all.
    bool inTransaction(const std::function<void()>& work);

private:
    GXDatabase* _db;
    bool _writesLog;
};
