/*
 * Keeps hits in one SQLite file through one connection. open() calls prepare(); if that fails
 * because the file is no database or is corrupt, it moves the file and its WAL journal aside and
 * tries once more on a fresh file. prepare() sets up the schema and reads or makes the
 * installation id. The Statement wrapper is used for each query. Hit ids are not stored;
 * oldestHits derives them from the installation id and the row number.
 */
#include "tracker/TrackerStore.h"

#include <sqlite3.h>

#include <cstdio>

#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"

namespace {

// AUTOINCREMENT keeps SQLite from reusing a number after its row is deleted, so a hit id built
// from it is never handed out twice.
const char* const schema =
    "CREATE TABLE IF NOT EXISTS setting (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS hit ("
    "  number INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  account TEXT NOT NULL,"
    "  type TEXT NOT NULL,"
    "  path TEXT NOT NULL DEFAULT '',"
    "  category TEXT NOT NULL DEFAULT '',"
    "  action TEXT NOT NULL DEFAULT '',"
    "  label TEXT NOT NULL DEFAULT '',"
    "  value INTEGER NOT NULL DEFAULT 0,"
    "  time REAL NOT NULL);";

// A prepared statement that finalises itself.
class Statement {
public:
    // If preparing fails, _statement stays null, operator bool reports false, and finalising null
    // does nothing.
    Statement(sqlite3* database, const char* sql) { sqlite3_prepare_v2(database, sql, -1, &_statement, nullptr); }
    ~Statement() { sqlite3_finalize(_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return _statement != nullptr; }
    sqlite3_stmt* get() const { return _statement; }

    void bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text. This lets temporaries be bound, such as the
        // result of typeName in add().
        sqlite3_bind_text(_statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, std::int64_t number) { sqlite3_bind_int64(_statement, index, number); }
    void bind(int index, double number) { sqlite3_bind_double(_statement, index, number); }

    // A NULL column gives an empty string. The length comes from sqlite3_column_bytes, so embedded
    // zero bytes are kept.
    std::string text(int column) const {
        const unsigned char* bytes = sqlite3_column_text(_statement, column);
        return bytes ? std::string(reinterpret_cast<const char*>(bytes), sqlite3_column_bytes(_statement, column))
                     : std::string();
    }

private:
    sqlite3_stmt* _statement = nullptr;
};

std::string newInstallationId() {
    // Sixteen hex digits (two 32-bit values, each padded to eight) plus the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", platform::Random::next32(), platform::Random::next32());
    return text;
}

// Only these two codes lead to moving the file aside. Other failures, such as a locked or
// unreadable file, just fail open().
bool isDamage(int code) { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT; }

}  // namespace

TrackerStore::TrackerStore(std::string path) : _path(std::move(path)) {}

TrackerStore::~TrackerStore() { sqlite3_close(_database); }

std::shared_ptr<TrackerStore> TrackerStore::open(const std::string& path, std::string* error) {
    auto store = std::make_shared<TrackerStore>(path);
    if (store->prepare(error)) {
        return store;
    }
    // Masking with 0xFF turns an extended code into its primary one, so a code such as
    // SQLITE_CORRUPT_VTAB counts as SQLITE_CORRUPT. Without a handle, the failure counts as
    // "cannot open", not as damage.
    int code = store->_database ? sqlite3_extended_errcode(store->_database) & 0xFF : SQLITE_CANTOPEN;
    // Destroying the store closes its connection before the file is moved.
    store.reset();
    if (!isDamage(code)) {
        return nullptr;
    }
    // The suffix is whole seconds since 1970, e.g. "hits.db.damaged-1346752800".
    std::string aside = path + ".damaged-" +
                        std::to_string(static_cast<long long>(platform::Clock::now().timeIntervalSince1970()));
    if (!platform::FileManager::moveItem(path, aside, error)) {
        return nullptr;
    }
    // The journal belongs to the damaged file; a new store must not read it.
    if (platform::FileManager::fileExists(path + "-wal")) {
        platform::FileManager::moveItem(path + "-wal", aside + "-wal");
    }
    // The shared-memory file only indexes the journal and is not kept.
    platform::FileManager::removeItem(path + "-shm");
    platform::Log::line("GANTracker: the damaged store was moved to " + aside);
    store = std::make_shared<TrackerStore>(path);
    // Only one new attempt; a second failure returns nothing.
    return store->prepare(error) ? store : nullptr;
}

bool TrackerStore::prepare(std::string* error) {
    int opened = sqlite3_open_v2(_path.c_str(), &_database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        if (error) {
            *error = _database ? sqlite3_errmsg(_database) : sqlite3_errstr(opened);
        }
        return false;
    }
    // A locked database is retried for up to 2000 ms before a statement reports busy.
    sqlite3_busy_timeout(_database, 2000);
    // A hit survives the application stopping or crashing; losing the last
    // few to a power cut is a fair price for not syncing on every page view.
    execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
    if (!execute(schema, error)) {
        return false;
    }
    Statement read(_database, "SELECT value FROM setting WHERE key = 'installation'");
    if (!read) {
        if (error) {
            *error = sqlite3_errmsg(_database);
        }
        return false;
    }
    // A missing row or an empty value both lead to making a new id.
    if (sqlite3_step(read.get()) == SQLITE_ROW) {
        _installationId = read.text(0);
    }
    if (_installationId.empty()) {
        // OR REPLACE also overwrites a row whose value is empty.
        Statement write(_database, "INSERT OR REPLACE INTO setting (key, value) VALUES ('installation', ?)");
        std::string made = newInstallationId();
        write.bind(1, made);
        if (!write || sqlite3_step(write.get()) != SQLITE_DONE) {
            if (error) {
                *error = sqlite3_errmsg(_database);
            }
            return false;
        }
        // The id is kept in memory only after the row was written.
        _installationId = made;
    }
    return true;
}

bool TrackerStore::execute(const char* sql, std::string* error) const {
    char* message = nullptr;
    // The SQL may hold several statements. On failure, SQLite's message is preferred to the
    // generic text for the code.
    int result = sqlite3_exec(_database, sql, nullptr, nullptr, &message);
    if (result != SQLITE_OK && error) {
        *error = message ? message : sqlite3_errstr(result);
    }
    sqlite3_free(message);
    return result == SQLITE_OK;
}

bool TrackerStore::add(const TrackerHit& hit, std::string* error) {
    // The number is left for SQLite to assign. The hit id is never stored.
    Statement insert(_database,
                     "INSERT INTO hit (account, type, path, category, action, label, value, time) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (insert) {
        insert.bind(1, hit.account);
        insert.bind(2, TrackerHit::typeName(hit.type));
        insert.bind(3, hit.path);
        insert.bind(4, hit.category);
        insert.bind(5, hit.action);
        insert.bind(6, hit.label);
        insert.bind(7, hit.value);
        insert.bind(8, hit.time.timeIntervalSince1970());
        if (sqlite3_step(insert.get()) == SQLITE_DONE) {
            return true;
        }
    }
    if (error) {
        *error = sqlite3_errmsg(_database);
    }
    return false;
}

std::vector<TrackerHit> TrackerStore::oldestHits(int limit) const {
    std::vector<TrackerHit> hits;
    Statement select(_database,
                     "SELECT number, account, type, path, category, action, label, value, time "
                     "FROM hit ORDER BY number LIMIT ?");
    if (!select) {
        return hits;
    }
    select.bind(1, static_cast<std::int64_t>(limit));
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        TrackerHit hit;
        hit.number = sqlite3_column_int64(select.get(), 0);
        // With installation id "00ab12cd00ef34aa" and number 42, the id is "00ab12cd00ef34aa-42".
        hit.hitId = _installationId + "-" + std::to_string(hit.number);
        hit.account = select.text(1);
        // Any stored type other than "event" reads back as a pageview.
        hit.type = select.text(2) == "event" ? TrackerHit::Type::Event : TrackerHit::Type::Pageview;
        hit.path = select.text(3);
        hit.category = select.text(4);
        hit.action = select.text(5);
        hit.label = select.text(6);
        hit.value = sqlite3_column_int64(select.get(), 7);
        hit.time = platform::Date(sqlite3_column_double(select.get(), 8));
        hits.push_back(std::move(hit));
    }
    return hits;
}

bool TrackerStore::remove(std::int64_t number) {
    Statement remove(_database, "DELETE FROM hit WHERE number = ?");
    if (!remove) {
        return false;
    }
    remove.bind(1, number);
    // False also when no row had that number, because sqlite3_changes counts the rows deleted.
    return sqlite3_step(remove.get()) == SQLITE_DONE && sqlite3_changes(_database) > 0;
}

int TrackerStore::count() const {
    Statement select(_database, "SELECT count(*) FROM hit");
    // A failed query reports 0, the same as an empty store.
    if (!select || sqlite3_step(select.get()) != SQLITE_ROW) {
        return 0;
    }
    return sqlite3_column_int(select.get(), 0);
}
