-- The reader's favourite tournaments, teams and players from the statistics site.
CREATE TABLE favourite (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    favourite_type_id TEXT,
    url TEXT,
    uniqueId TEXT
);
CREATE INDEX favourite_uniqueId ON favourite(uniqueId);
CREATE INDEX favourite_type_name ON favourite(favourite_type_id, name);
