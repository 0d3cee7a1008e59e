/*
 * Takes snapshots of what a home's documents folder holds and compares two of them. `of` walks the
 * folder and stores each plain file's bytes under its relative path. Each ".sqlite" file is opened
 * read-only and stored as one entry per row, keyed database#table#rowid, while journal, WAL and
 * shared-memory files are skipped. `addPreferences` adds each user default as XML property-list
 * text. `changesIn` reports, in key order, the entries of this snapshot that are missing or
 * different in a later one; entries only in the later one are not reported.
 */
#include "StoredContent.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

namespace fs = std::filesystem;

namespace {

// A database is recognised only by the exact ".sqlite" extension.
bool isDatabase(const fs::path& path) { return path.extension() == ".sqlite"; }

// A name must be longer than the suffix to count. For example, "cache.sqlite-wal" is skipped, but
// a file named just ".sqlite-wal" is stored as bytes.
bool isDatabaseCompanion(const fs::path& path) {
    std::string name = path.filename().string();
    for (const char* suffix : {".sqlite-journal", ".sqlite-wal", ".sqlite-shm"}) {
        std::string ending(suffix);
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
            return true;
        }
    }
    return false;
}

std::string bytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Integers are written in decimal, and floats through std::to_string, so 1.0 becomes "1.000000".
// Text and blob cells are copied byte for byte.
std::string cellText(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_NULL:
            return "NULL";
        case SQLITE_INTEGER:
            return std::to_string(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT:
            return std::to_string(sqlite3_column_double(statement, column));
        default: {
            const void* bytes = sqlite3_column_blob(statement, column);
            int length = sqlite3_column_bytes(statement, column);
            return bytes ? std::string(static_cast<const char*>(bytes), length) : std::string();
        }
    }
}

// Tables come sorted by name. If the query cannot be prepared, the result is empty; finalizing a
// null statement is harmless in SQLite.
std::vector<std::string> tablesOf(sqlite3* database) {
    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &statement,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            tables.push_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
    }
    sqlite3_finalize(statement);
    return tables;
}

// If the database cannot be opened, it leaves a single "unreadable database" entry in place of its
// rows. The handle is still closed, because a failed open can still allocate one.
void addRows(const fs::path& path, const std::string& name, const std::string& ignoredColumns,
             std::map<std::string, std::string>& entries) {
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        entries[name] = "unreadable database";
        sqlite3_close(database);
        return;
    }
    for (const std::string& table : tablesOf(database)) {
        if (table == "sqlite_sequence") {
            continue;  // SQLite's own count of the keys it handed out
        }
        sqlite3_stmt* statement = nullptr;
        // The table name is put in double quotes so that names with unusual characters still
        // parse.
        std::string sql = "SELECT rowid, * FROM \"" + table + "\" ORDER BY rowid";
        // If this fails, `statement` stays null, so the loop below is skipped and only the
        // "unreadable table" entry records the table.
        if (sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            entries[name + "#" + table] = "unreadable table";
        }
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            // Column 0 is the rowid selected first. It forms the key rather than the row text, so
            // the loop starts at 1.
            for (int column = 1; column < sqlite3_column_count(statement); ++column) {
                std::string columnName = sqlite3_column_name(statement, column);
                // Commas are added around the list so that only whole names match. For example,
                // "html.timestamp" leaves out `timestamp` in table html only, while plain
                // "timestamp" leaves it out of every table.
                std::string listed = "," + ignoredColumns + ",";
                if (listed.find("," + columnName + ",") != std::string::npos ||
                    listed.find("," + table + "." + columnName + ",") != std::string::npos) {
                    continue;
                }
                // Each column is written as name=value and ended with the unit-separator byte.
                row += columnName + "=" + cellText(statement, column) + "\x1f";
            }
            // Keying by rowid means a row that is deleted shows as gone, and a row that is added
            // is a new key.
            entries[name + "#" + table + "#" + std::to_string(sqlite3_column_int64(statement, 0))] = row;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
}

}  // namespace

// The error_code form of the iterator makes a missing or unreadable folder end the walk instead of
// throwing. A missing folder gives an empty snapshot.
StoredContent StoredContent::of(const std::string& documentsDirectory, const std::string& ignoredColumns) {
    StoredContent content;
    std::error_code error;
    for (fs::recursive_directory_iterator walk(documentsDirectory, error), end; !error && walk != end;
         walk.increment(error)) {
        const fs::path& path = walk->path();
        // Directories and other non-regular entries are skipped, and so are SQLite's companion
        // files.
        if (!walk->is_regular_file() || isDatabaseCompanion(path)) {
            continue;
        }
        // Keys are relative paths, so snapshots of the same home compare equal whatever the
        // absolute location.
        std::string name = fs::relative(path, documentsDirectory).string();
        if (isDatabase(path)) {
            addRows(path, name, ignoredColumns, content.entries);
        } else {
            content.entries[name] = bytesOf(path);
        }
    }
    return content;
}

// A missing preferences file adds nothing. A file that does not read as a dictionary adds a single
// "unreadable preferences" entry.
void StoredContent::addPreferences(const std::string& preferencesPath, const std::string& ignoredKeys) {
    if (!fs::exists(preferencesPath)) {
        return;
    }
    platform::Value preferences = platform::PropertyList::dictionaryWithContentsOfFile(preferencesPath);
    if (!preferences.isDictionary()) {
        entries["preferences"] = "unreadable preferences";
        return;
    }
    for (const auto& [key, value] : preferences.dictionaryRef()) {
        // This uses the same comma-wrapped whole-name match as the ignored columns.
        if (("," + ignoredKeys + ",").find("," + key + ",") != std::string::npos) {
            continue;
        }
        // Each value is written as XML whatever format the file is stored in, so the comparison
        // depends only on the value.
        platform::PropertyListWriting written = platform::PropertyList::write(value,
                                                                              platform::PropertyList::Format::XML);
        entries["preferences#" + key] = std::string(written.bytes.begin(), written.bytes.end());
    }
}

// The loop walks this snapshot's map, so the lines come out sorted by name. For example,
// "cache.sqlite#html#1" comes before "cache.sqlite#xmlobject#1".
std::string StoredContent::changesIn(const StoredContent& later) const {
    std::string changes;
    for (const auto& [name, stored] : entries) {
        auto found = later.entries.find(name);
        if (found == later.entries.end()) {
            changes += name + " is gone\n";
        } else if (found->second != stored) {
            changes += name + " changed\n";
        }
    }
    return changes;
}
