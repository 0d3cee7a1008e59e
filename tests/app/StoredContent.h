#pragma once

#include <map>
#include <string>

// What the application has stored in a home's documents folder, for comparing
// before and after a run: every file's bytes, and for each SQLite database
// every row of every table (the files themselves may be rewritten page by page
// without their rows changing). Rows added later are no change: a run may
// store more, as long as what was there stays.
struct StoredContent {
    // Path below the documents folder → bytes; "<database>#<table>#<rowid>" →
    // that row, column by column.
    std::map<std::string, std::string> entries;

    // `ignoredColumns` (comma-separated names, each a column of every table
    // or "table.column") are left out of the rows: the times at which a
    // document was stored again unchanged.
    static StoredContent of(const std::string& documentsDirectory, const std::string& ignoredColumns = "");

    // Adds the reader's user defaults, "preferences#<key>" → the value as an
    // XML property list, leaving out `ignoredKeys` (comma-separated: what the
    // application notes on every launch, such as the tab last used).
    void addPreferences(const std::string& preferencesPath, const std::string& ignoredKeys);

    // The entries that differ or are missing in `later`, one name a line;
    // empty when everything stored here is still there, unchanged.
    std::string changesIn(const StoredContent& later) const;

    bool operator==(const StoredContent&) const = default;
};
