-- The content cache: stored documents (feeds as binary property lists) and
-- stored pages, each with the time of its last write.
CREATE TABLE xmlobject (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    object BLOB,
    timestamp TEXT,
    secondsSinceEpoch INTEGER
);
CREATE INDEX xmlobject_name ON xmlobject(name);
CREATE INDEX xmlobject_secondsSinceEpoch ON xmlobject(secondsSinceEpoch);

CREATE TABLE html (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    pageId INTEGER,
    name TEXT,
    html BLOB,
    timestamp TEXT,
    secondsSinceEpoch INTEGER
);
CREATE INDEX html_pageId ON html(pageId);
-- Also serves the newest-first ordering of the page clean-up: the row id
-- follows the time inside the index.
CREATE INDEX html_secondsSinceEpoch ON html(secondsSinceEpoch);
