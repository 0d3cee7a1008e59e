#pragma once

#include <string>

#include "helpers/GXCache/GXDatabase.h"

// The content cache's and the favourites' connection: GXDatabase with its
// failures written to the log ("Failed to copy database. Error: …",
// "error opening!: …", "query failed: …", "SQLite_step failed: …",
// "Error closing db: …").
class Database : public GXDatabase {
public:
    explicit Database(std::string databaseName) : GXDatabase(std::move(databaseName), true) {}
};
