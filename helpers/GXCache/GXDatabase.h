#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_blob;

// One connection to one SQLite file in the documents folder. The file is
// copied from the application package the first time it is needed; later
// runs use the copy with everything written to it since.
//
// Rows come back as dictionaries from column name to value (integers as 32-bit
// numbers, NULL as the null marker), kept in `results` under a random key until
// cleanResults. A query that yields no rows, or fails, answers "NULL".
//
// GXDatabase writes no log lines; Database (the content cache's connection)
// is the same with its failures written to the log.
//
// Used by one thread at a time. Several connections may share a file; a
// connection waits up to busyTimeoutMilliseconds for another one's lock.
class GXDatabase {
public:
    static constexpr const char* noResult = "NULL";
    static constexpr int busyTimeoutMilliseconds = 5000;

    explicit GXDatabase(std::string databaseName);
    virtual ~GXDatabase();  // closes the connection
    GXDatabase(const GXDatabase&) = delete;
    GXDatabase& operator=(const GXDatabase&) = delete;

    const std::string& databaseName() const { return _databaseName; }
    const std::string& databasePath() const { return _databasePath; }

    // Copies the packaged file when the documents folder has none yet; false
    // when that copy was needed and failed (no connection will be opened then).
    bool createDatabaseIfNeeded();
    bool open();
    // createDatabaseIfNeeded and open, but a file that is no database (or a
    // damaged one) is moved aside as "<name>.damaged-<seconds>" and the
    // packaged database copied afresh in its place, with a line in the log.
    bool openSettingDamageAside();
    bool isOpen() const { return _db != nullptr; }
    // How long a statement waits for another connection's lock before it
    // fails as busy.
    void setBusyTimeout(int milliseconds);
    // Whether a transaction begun on this connection is still open.
    bool inTransaction() const;

    // A statement that returns rows: the key of its rows in `results`, or "NULL".
    std::string queryWithSql(const std::string& sql);
    // A statement with bound parameters that returns no rows: whether it completed.
    bool queryWithSql(const std::string& sql, const platform::Array& bindArray);
    // A statement with bound parameters that returns rows, answered like
    // queryWithSql(sql): values taken from outside (names from feeds) are
    // bound, never written into the SQL text.
    std::string queryRowsWithSql(const std::string& sql, const platform::Array& bindArray);

    // The first column of the first row the statement answers, handed to
    // `read` while SQLite still holds it: a stored document of megabytes is
    // read where it lies instead of copied out first. `read` is called once,
    // with no bytes when there is no row, the column holds no blob or the
    // statement fails.
    void readFirstBlob(const std::string& sql, const std::function<void(std::string_view)>& read);

    // The rowid of the row the last INSERT on this connection made.
    std::int64_t lastInsertRowId() const;
    // A blob written in place, piece after piece from its start, into a row
    // written with zeroblob(size): the bytes go to the file's pages without
    // the whole blob ever being held in memory. One blob at a time; false
    // when it cannot be opened or a piece would pass its end.
    bool openBlob(const std::string& table, const std::string& column, std::int64_t row);
    bool appendToBlob(std::string_view bytes);
    void closeBlob();

    // Bind entries: {"type": "blob" or "text", "number": position from 1, "data": value}.
    // A blob entry without data binds NULL; one with an empty buffer a zero-length blob.
    static platform::Value blobEntry(int number, platform::Data bytes);
    static platform::Value nullBlobEntry(int number);
    static platform::Value textEntry(int number, std::string text);

    // Result key → array of row dictionaries.
    const platform::Value& results() const { return _results; }
    void setResults(platform::Value results) { _results = std::move(results); }
    void cleanResults() { _results = platform::Value::dictionary(); }
    // The rows stored under `key` (none for "NULL"), forgotten afterwards.
    platform::Array takeResult(const std::string& key);

    std::string createUniqueId() const;
    platform::Value columnData(sqlite3_stmt* statement, int columnIndex) const;
    std::string columnName(sqlite3_stmt* statement, int columnIndex) const;

protected:
    GXDatabase(std::string databaseName, bool writesLog);

private:
    void log(const std::string& line) const;
    sqlite3_stmt* prepare(const std::string& sql);
    void bind(sqlite3_stmt* statement, const platform::Array& bindArray) const;
    std::string collectRows(sqlite3_stmt* statement);
    std::string errorMessage() const;
    bool copyPackagedDatabase(std::string* error) const;
    bool readsAsDatabase() const;
    bool moveDamagedFileAside();

    std::string _databaseName;
    std::string _databasePath;
    sqlite3* _db = nullptr;
    sqlite3_blob* _blob = nullptr;
    std::uint64_t _blobOffset = 0;
    platform::Value _results = platform::Value::dictionary();
    bool _writesLog;
    bool _copyFailed = false;
};
