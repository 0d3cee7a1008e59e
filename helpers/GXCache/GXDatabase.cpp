/*
 * Keeps one SQLite connection to a database file in the documents folder, which is copied from the
 * application package when it is absent. The constructor makes sure the copy exists. open then
 * connects read-write without creating a file, and openSettingDamageAside also probes the file and
 * replaces a damaged one. Statements go through prepare and bind, then either collectRows, which
 * keeps the row dictionaries in _results under a random key until takeResult or cleanResults, or a
 * single step for writes. Large blobs are read in place by readFirstBlob or written in pieces
 * through the one incremental blob handle, which the destructor closes before the connection.
 */
#include "helpers/GXCache/GXDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/TemporaryFiles.h"

using platform::Array;
using platform::Data;
using platform::FileManager;
using platform::Value;

namespace {

// A path counts as a file when FileManager reports a size for it; a missing path yields no size.
bool isRegularFile(const std::string& path) { return FileManager::fileSize(path).has_value(); }

}  // namespace

GXDatabase::GXDatabase(std::string databaseName) : GXDatabase(std::move(databaseName), false) {}

GXDatabase::GXDatabase(std::string databaseName, bool writesLog)
    : _databaseName(std::move(databaseName)),
      _databasePath(platform::Home::documentsDirectory() + "/" + _databaseName),
      _writesLog(writesLog) {
    // Only the copy is ensured here; connecting waits for open or openSettingDamageAside. A failed
    // copy is remembered in _copyFailed, so open refuses later.
    createDatabaseIfNeeded();
}

GXDatabase::~GXDatabase() {
    // The blob handle must go first: sqlite3_close answers SQLITE_BUSY and leaves the connection
    // open while an incremental blob handle is still open.
    closeBlob();
    if (_db && sqlite3_close(_db) != SQLITE_OK) {
        log(platform::stringWithFormat("Error closing db: %s", {errorMessage()}));
    }
}

void GXDatabase::log(const std::string& line) const {
    if (_writesLog) {
        platform::Log::line(line);
    }
}

std::string GXDatabase::errorMessage() const { return _db ? sqlite3_errmsg(_db) : "the database is not open"; }

bool GXDatabase::createDatabaseIfNeeded() {
    // An existing file clears an earlier failure, so a later call after a failed copy can recover.
    if (isRegularFile(_databasePath)) {
        _copyFailed = false;
        return true;
    }
    std::string error;
    _copyFailed = !copyPackagedDatabase(&error);
    if (_copyFailed) {
        log(platform::stringWithFormat("Failed to copy database. Error: %@", {error}));
    }
    return !_copyFailed;
}

// The copy is made under a temporary name and then linked into place, so
// that a half-written copy is never taken for the database, and a connection
// that copied at the same moment keeps the file it already uses.
bool GXDatabase::copyPackagedDatabase(std::string* error) const {
    std::string packaged = platform::Bundle::mainBundle()->pathForResource(_databaseName, "");
    if (packaged.empty()) {
        *error = "the application package has no database named \"" + _databaseName + "\"";
        return false;
    }
    std::string temporary = platform::TemporaryFiles::pathNextTo(_databasePath);
    if (auto copied = FileManager::copyItem(packaged, temporary); !copied) {
        *error = copied.error;
        return false;
    }
    // EEXIST means a file is already at the path, for instance placed meanwhile by another
    // connection; that counts as placed, and the existing file is kept. After a successful link
    // the temporary name is only a second name for the same file.
    bool placed = ::link(temporary.c_str(), _databasePath.c_str()) == 0 || errno == EEXIST;
    // ENOENT and EACCES are reported as failures. Any other error falls back to a move, and if
    // that move fails but a file has meanwhile appeared at the path, the copy still counts as
    // placed.
    if (!placed && errno != ENOENT && errno != EACCES) {
        // A file system without hard links: a move that refuses to replace.
        placed = FileManager::moveItem(temporary, _databasePath, error) || isRegularFile(_databasePath);
    } else if (!placed) {
        *error = "cannot place the copy at " + _databasePath + ": " + std::strerror(errno);
    }
    // Removed in every case: after a link the database keeps its own name, and after a failure
    // nothing half-written stays behind.
    FileManager::removeItem(temporary);
    return placed;
}

bool GXDatabase::open() {
    if (_db) {
        return true;
    }
    // No file could be copied, and opening without SQLITE_OPEN_CREATE would not make one.
    if (_copyFailed) {
        return false;
    }
    // Without SQLITE_OPEN_CREATE: an empty database made here would stand in
    // for the packaged one on every later run.
    int code = sqlite3_open_v2(_databasePath.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr);
    if (code != SQLITE_OK) {
        log(platform::stringWithFormat("error opening!: %d", {code}));
        // SQLite may hand back a handle even when opening fails; it is closed and _db cleared, so
        // a later open tries again.
        sqlite3_close(_db);
        _db = nullptr;
        return false;
    }
    // Each new connection starts with the default wait; setBusyTimeout changes it for this
    // connection only.
    sqlite3_busy_timeout(_db, busyTimeoutMilliseconds);
    return true;
}

bool GXDatabase::openSettingDamageAside() {
    // readsAsDatabase needs an open connection, so the probe can only follow open.
    if (!createDatabaseIfNeeded() || !open()) {
        return false;
    }
    if (readsAsDatabase()) {
        return true;
    }
    // The connection is closed before its file is moved, and _db is cleared so that the second
    // open below starts afresh.
    sqlite3_close(_db);
    _db = nullptr;
    if (!moveDamagedFileAside()) {
        return false;
    }
    // With the file moved away, createDatabaseIfNeeded finds nothing and copies the packaged
    // database again.
    return createDatabaseIfNeeded() && open();
}

// SQLite opens any file and finds out what it holds at the first statement.
bool GXDatabase::readsAsDatabase() const {
    int code = sqlite3_exec(_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // The low 8 bits of an extended code are its primary code: SQLITE_CORRUPT_VTAB (267) & 0xFF
    // gives 11, SQLITE_CORRUPT. Other failures, such as a busy lock, do not count as damage.
    int primary = code == SQLITE_OK ? SQLITE_OK : (sqlite3_extended_errcode(_db) & 0xFF);
    return primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT;
}

bool GXDatabase::moveDamagedFileAside() {
    // Seconds since 1970, cut to a whole number, become the suffix of the aside name.
    std::string aside = _databasePath + ".damaged-" +
                        std::to_string(static_cast<long long>(platform::Clock::now().timeIntervalSince1970()));
    std::string error;
    if (!FileManager::moveItem(_databasePath, aside, &error)) {
        log(platform::stringWithFormat("The damaged database could not be moved aside: %@", {error}));
        return false;
    }
    // The journals belong to the damaged file; the new one must not read them.
    for (const char* journal : {"-wal", "-journal"}) {
        if (isRegularFile(_databasePath + journal)) {
            FileManager::moveItem(_databasePath + journal, aside + journal);
        }
    }
    // The shared-memory index is removed rather than moved, since SQLite builds it again.
    FileManager::removeItem(_databasePath + "-shm");
    platform::Log::line("The damaged database was moved to " + aside);
    return true;
}

void GXDatabase::setBusyTimeout(int milliseconds) {
    if (_db) {
        sqlite3_busy_timeout(_db, milliseconds);
    }
}

// sqlite3_get_autocommit answers zero only between BEGIN and its COMMIT or ROLLBACK; a closed
// connection counts as outside any transaction.
bool GXDatabase::inTransaction() const { return _db && !sqlite3_get_autocommit(_db); }

sqlite3_stmt* GXDatabase::prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    // Without a connection the code is SQLITE_MISUSE, and the log names the database as not open.
    int code = _db ? sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) : SQLITE_MISUSE;
    // SQL holding only whitespace or comments prepares with SQLITE_OK but no statement, and is
    // treated as a failure too; finalizing a null statement does nothing.
    if (code != SQLITE_OK || !statement) {
        log(platform::stringWithFormat("query failed: %@. Error: \u00b4%s\u00b4", {sql, errorMessage()}));
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

std::string GXDatabase::queryWithSql(const std::string& sql) { return queryRowsWithSql(sql, {}); }

std::string GXDatabase::queryRowsWithSql(const std::string& sql, const Array& bindArray) {
    sqlite3_stmt* statement = prepare(sql);
    if (!statement) {
        return noResult;
    }
    // bindArray stays alive through every step until collectRows finalizes, which the
    // SQLITE_STATIC bindings rely on.
    bind(statement, bindArray);
    return collectRows(statement);
}

std::string GXDatabase::collectRows(sqlite3_stmt* statement) {
    Value rows = Value::array();
    while (true) {
        int code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            Value row = Value::dictionary();
            int columns = sqlite3_column_count(statement);
            for (int column = 0; column < columns; ++column) {
                // Only values that test true go into the row; columnData answers an empty Value
                // for a column type it does not know.
                if (Value value = columnData(statement, column)) {
                    row.set(columnName(statement, column), std::move(value));
                }
            }
            rows.append(std::move(row));
            continue;
        }
        sqlite3_finalize(statement);
        // A query that completes with zero rows answers "NULL", just as a failing one does, and
        // nothing is stored.
        if (code != SQLITE_DONE || rows.empty()) {
            return noResult;
        }
        // Each stored result stays in _results until takeResult or cleanResults removes it.
        std::string key = createUniqueId();
        _results.set(key, std::move(rows));
        return key;
    }
}

void GXDatabase::readFirstBlob(const std::string& sql, const std::function<void(std::string_view)>& read) {
    sqlite3_stmt* statement = prepare(sql);
    std::string_view bytes;
    // The statement is stepped once; further rows are never read.
    if (statement && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) == SQLITE_BLOB) {
        const void* blob = sqlite3_column_blob(statement, 0);
        int length = sqlite3_column_bytes(statement, 0);
        if (blob && length > 0) {
            bytes = std::string_view(static_cast<const char*>(blob), static_cast<std::size_t>(length));
        }
    }
    // read runs before finalize because the bytes belong to the statement and are invalid once it
    // is finalized.
    read(bytes);
    sqlite3_finalize(statement);
}

bool GXDatabase::queryWithSql(const std::string& sql, const Array& bindArray) {
    sqlite3_stmt* statement = prepare(sql);
    if (!statement) {
        return false;
    }
    bind(statement, bindArray);
    int code = sqlite3_step(statement);
    // Only SQLITE_DONE counts as success; a statement that yields a row stops at SQLITE_ROW and
    // answers false.
    if (code != SQLITE_DONE) {
        log(platform::stringWithFormat("SQLite_step failed: %d. Error: %s", {code, errorMessage()}));
    }
    sqlite3_finalize(statement);
    return code == SQLITE_DONE;
}

void GXDatabase::bind(sqlite3_stmt* statement, const Array& bindArray) const {
    for (const Value& entry : bindArray) {
        // Entries of any other type are skipped, so their parameters stay unbound and read as
        // NULL.
        const std::string& type = entry["type"].stringRef();
        int number = entry["number"].intValue();
        const Value& data = entry["data"];
        if (type == "blob") {
            if (!data.isData()) {
                sqlite3_bind_null(statement, number);
            } else if (data.dataRef().empty()) {
                // A null pointer would bind NULL instead of an empty blob.
                sqlite3_bind_zeroblob(statement, number, 0);
            } else {
                // The entries outlive the statement's steps: SQLite reads the
                // bytes where they are instead of copying a document of megabytes.
                const Data& bytes = data.dataRef();
                sqlite3_bind_blob64(statement, number, bytes.data(), bytes.size(), SQLITE_STATIC);
            }
        } else if (type == "text") {
            if (data.isString()) {
                // The string lives inside the caller's entry, so SQLite may keep pointing at it.
                sqlite3_bind_text(statement, number, data.stringRef().c_str(), -1, SQLITE_STATIC);
            } else {
                std::string text = data.string();
                // The converted string dies at the end of this block, so SQLite must copy it.
                sqlite3_bind_text(statement, number, text.c_str(), -1, SQLITE_TRANSIENT);
            }
        }
    }
}

std::int64_t GXDatabase::lastInsertRowId() const { return _db ? sqlite3_last_insert_rowid(_db) : 0; }

bool GXDatabase::openBlob(const std::string& table, const std::string& column, std::int64_t row) {
    closeBlob();
    if (!_db) {
        return false;
    }
    // The flag 1 opens the blob for writing.
    int code = sqlite3_blob_open(_db, "main", table.c_str(), column.c_str(), row, 1, &_blob);
    if (code != SQLITE_OK) {
        log(platform::stringWithFormat("query failed: %@. Error: \u00b4%s\u00b4",
                                       {"blob " + table + "." + column, errorMessage()}));
        // Leaves _blob null even if SQLite set it, so appendToBlob refuses until a later open
        // succeeds.
        closeBlob();
        return false;
    }
    // Writing starts again at the first byte for each row opened.
    _blobOffset = 0;
    return true;
}

bool GXDatabase::appendToBlob(std::string_view bytes) {
    // A piece that would pass the end is refused whole and nothing is written: in a 10-byte blob
    // at offset 8, a 3-byte piece reaches 11, which is more than 10.
    if (!_blob || _blobOffset + bytes.size() > static_cast<std::uint64_t>(sqlite3_blob_bytes(_blob))) {
        return false;
    }
    int code = sqlite3_blob_write(_blob, bytes.data(), static_cast<int>(bytes.size()), static_cast<int>(_blobOffset));
    if (code != SQLITE_OK) {
        log(platform::stringWithFormat("SQLite_step failed: %d. Error: %s", {code, errorMessage()}));
        return false;
    }
    // The offset moves only after a successful write, so a failed piece leaves the position
    // unchanged.
    _blobOffset += bytes.size();
    return true;
}

void GXDatabase::closeBlob() {
    if (_blob) {
        sqlite3_blob_close(_blob);
        _blob = nullptr;
    }
}

// Built entry by entry: the pairs of an initializer list are copied, and a
// blob may be a document of megabytes.
Value GXDatabase::blobEntry(int number, Data bytes) {
    Value entry = Value::dictionary();
    entry.set("type", "blob");
    entry.set("number", number);
    entry.set("data", Value(std::move(bytes)));
    return entry;
}

// Without a "data" member, bind finds no Data and binds NULL.
Value GXDatabase::nullBlobEntry(int number) { return Value{{"type", "blob"}, {"number", number}}; }

Value GXDatabase::textEntry(int number, std::string text) {
    return Value{{"type", "text"}, {"number", number}, {"data", Value(std::move(text))}};
}

Array GXDatabase::takeResult(const std::string& key) {
    // Unknown keys, "NULL" among them, give an empty array.
    if (!_results.has(key)) {
        return {};
    }
    // Moved out, not copied: a row may hold a document of megabytes.
    Array rows = std::move(_results.mutableDictionary()[key].mutableArray());
    _results.remove(key);
    return rows;
}

std::string GXDatabase::createUniqueId() const {
    while (true) {
        auto drawn = static_cast<std::int32_t>(platform::Random::next32());
        if (drawn == INT32_MIN) {
            continue;  // has no positive counterpart
        }
        // Keys are decimal and never negative: both -42 and 42 give "42", and 0 gives "0". A key
        // already in _results is drawn again.
        std::string key = std::to_string(drawn < 0 ? -drawn : drawn);
        if (!_results.has(key)) {
            return key;
        }
    }
}

Value GXDatabase::columnData(sqlite3_stmt* statement, int columnIndex) const {
    switch (sqlite3_column_type(statement, columnIndex)) {
        case SQLITE_INTEGER:
            // Numbers of row dictionaries are 32-bit: larger ones keep their low 32 bits.
            return Value(static_cast<int>(static_cast<std::int32_t>(sqlite3_column_int64(statement, columnIndex))));
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(statement, columnIndex));
        case SQLITE_TEXT: {
            const auto* text = sqlite3_column_text(statement, columnIndex);
            int length = sqlite3_column_bytes(statement, columnIndex);
            // The byte count is used so that text holding zero bytes is kept whole.
            return Value(std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, columnIndex));
            int length = sqlite3_column_bytes(statement, columnIndex);
            // A zero-length blob comes back as a null pointer, which gives an empty Data.
            return Value(bytes ? Data(bytes, bytes + length) : Data());
        }
        case SQLITE_NULL:
            return Value::null();
        default:
            return {};
    }
}

std::string GXDatabase::columnName(sqlite3_stmt* statement, int columnIndex) const {
    const char* name = sqlite3_column_name(statement, columnIndex);
    // A missing name becomes the empty string, so all such columns share one key in the row.
    return name ? name : "";
}
