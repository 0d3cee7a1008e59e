/*
 * Runs the cache's statements over a GXDatabase connection it does not own, and without a
 * connection the statements answer empty rows or false. Documents are stored as binary property
 * lists. serialise builds the bytes in memory, while writeDocument streams them into a blob that
 * the caller's row has reserved, inside a savepoint that is rolled back when any step fails. Reads
 * parse either a stored value or the bytes SQLite hands to a callback. Parse failures go through
 * log, which writes only when the owner asked for a log.
 */
#include "helpers/GXCache/CacheTable.h"

#include <string_view>
#include <utility>

#include "helpers/GXCache/GXDatabase.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListBinaryWriter.h"
#include "platform/foundation/StringFormat.h"

using platform::Array;
using platform::Data;
using platform::Value;

void CacheTable::log(const std::string& line) const {
    if (_writesLog) {
        platform::Log::line(line);
    }
}

Array CacheTable::rows(const std::string& sql, const Array& bindArray) {
    if (!_db) {
        return {};
    }
    // The rows are taken out of the connection's results at once: a cache
    // held by a screen for its whole life would otherwise keep every answer.
    return _db->takeResult(_db->queryRowsWithSql(sql, bindArray));
}

Value CacheTable::firstRow(const std::string& sql, const Array& bindArray) {
    Array found = rows(sql, bindArray);
    // The first row is moved out of the local array instead of copied; no rows gives a default
    // Value.
    return found.empty() ? Value() : std::move(found.front());
}

bool CacheTable::run(const std::string& sql, const Array& bindArray) {
    return _db && _db->queryWithSql(sql, bindArray);
}

std::int64_t CacheTable::storedSeconds(const std::string& sql, const Array& bindArray) {
    return firstRow(sql, bindArray)["secondsSinceEpoch"].integer();
}

std::optional<Data> CacheTable::serialise(const Value& document) const {
    platform::PropertyListWriting writing = platform::PropertyList::write(document,
                                                                          platform::PropertyList::Format::Binary);
    if (!writing) {
        log(platform::stringWithFormat("Error converting from mutable array to binary: %@", {writing.error}));
        return std::nullopt;
    }
    return std::move(writing.bytes);
}

bool CacheTable::writeDocument(const Value& document, const std::string& table, const std::string& column,
                               const std::function<std::optional<std::int64_t>(std::uint64_t)>& writeRow) {
    // The savepoint joins the row insert and the blob's bytes into one unit: on any later failure,
    // ROLLBACK TO removes the row that writeRow inserted.
    if (!_db || !run("SAVEPOINT document")) {
        return false;
    }
    // Records whether the writer reached the size callback; a failure after that point comes from
    // the database, not the conversion, and is not logged as a conversion error.
    bool sized = false;
    platform::PropertyListWriting writing = platform::PropertyListBinaryWriter::writeInPieces(
        document,
        [&](std::uint64_t size) {
            // The writer hands over the total size here so the row can reserve zeroblob(size) and
            // the blob be opened at its rowid; answering false stops the write.
            sized = true;
            std::optional<std::int64_t> row = writeRow(size);
            return row && _db->openBlob(table, column, *row);
        },
        [&](std::string_view bytes) { return _db->appendToBlob(bytes); });
    // Closed whether the write succeeded or not, so no blob handle stays open on the connection
    // across a rollback.
    _db->closeBlob();
    if (writing && run("RELEASE document")) {
        return true;
    }
    if (!sized) {
        log(platform::stringWithFormat("Error converting from mutable array to binary: %@", {writing.error}));
    }
    // ROLLBACK TO undoes the savepoint's work but leaves the savepoint in place; the RELEASE that
    // follows removes it.
    run("ROLLBACK TO document");
    run("RELEASE document");
    return false;
}

Value CacheTable::deserialise(const Value& stored) const {
    const Data& bytes = stored.dataRef();
    return deserialise(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Value CacheTable::storedDocument(const std::string& sql) const {
    if (!_db) {
        return deserialise(Value());
    }
    Value document;
    // The blob's bytes are parsed where SQLite holds them; document stays default when the query
    // answers no row.
    _db->readFirstBlob(sql, [&](std::string_view bytes) { document = deserialise(bytes); });
    return document;
}

Value CacheTable::deserialise(std::string_view view) const {
    // A format other than binary is only logged; the read below still tries the bytes.
    if (!platform::PropertyList::isBinary(view)) {
        log("Feil format");
    }
    platform::PropertyListReading reading = platform::PropertyList::read(view);
    if (!reading) {
        log(platform::stringWithFormat("Error converting from binary to mutable array: %@", {reading.error}));
        return {};
    }
    return std::move(reading.value);
}

bool CacheTable::inTransaction(const std::function<void()>& work) {
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so a busy file fails here before work
    // runs rather than partway through it.
    if (!run("BEGIN IMMEDIATE")) {
        return false;
    }
    work();
    if (run("COMMIT")) {
        return true;
    }
    run("ROLLBACK");
    return false;
}
