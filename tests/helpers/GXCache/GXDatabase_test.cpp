/*
 * Tests the SQLite wrapper used by the cache. On open it copies a packaged database into the
 * documents folder once. Queries take one of two forms. A query with only SQL stores its rows
 * under a new random key in results() and returns that key, or noResult. A query that also takes a
 * list of bind entries returns whether the statement completed. Bind entries are small
 * dictionaries made by blobEntry, nullBlobEntry and textEntry, each holding the parameter's
 * number. The fixture opens a copy in a temporary home and adds a sample table whose columns cover
 * every stored type.
 */
#include "helpers/GXCache/GXDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"
#include "support/TemporaryHome.h"

using platform::Array;
using platform::Data;
using platform::FileManager;
using platform::Value;

namespace {

// Every test works on its own copy of the packaged cache database, with a
// scratch table of its own.
class GXDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(
            db.queryWithSql("CREATE TABLE sample (id INTEGER PRIMARY KEY, number INTEGER, "
                            "real REAL, text TEXT, bytes BLOB, other)",
                            {}));
    }
    // Tests that replace the random source would otherwise leave it replaced for the tests after
    // them.
    void TearDown() override { platform::Random::useSystemSource(); }

    // Runs a query and returns its rows, or an empty array when the query gives noResult.
    Array rows(const std::string& sql) {
        std::string key = db.queryWithSql(sql);
        return key == GXDatabase::noResult ? Array() : db.results()[key].arrayRef();
    }

    TemporaryHome home;
    GXDatabase db{"cache.sqlite"};
};

TEST_F(GXDatabaseTest, CopiesThePackagedFileOnceAndKeepsWhatWasWrittenSince) {
    EXPECT_EQ(db.databasePath(), home.documentsDirectory() + "/cache.sqlite");
    EXPECT_TRUE(FileManager::fileExists(db.databasePath()));
    // The row is written into the copy, not into the packaged file.
    ASSERT_TRUE(db.queryWithSql("INSERT INTO xmlobject(name) VALUES('kept')", {}));

    // A second connection finds the copy already there and does not copy over it again, so the row
    // written above is still present.
    GXDatabase later("cache.sqlite");
    ASSERT_TRUE(later.open());
    std::string key = later.queryWithSql("SELECT name FROM xmlobject");
    ASSERT_NE(key, GXDatabase::noResult);
    EXPECT_EQ(later.results()[key][0]["name"].string(), "kept");
}

TEST_F(GXDatabaseTest, AMissingPackagedFileGivesNoConnectionAndLeavesNoFileBehind) {
    platform::LogCapture log;
    GXDatabase missing("missing.sqlite");
    EXPECT_FALSE(missing.createDatabaseIfNeeded());
    EXPECT_FALSE(missing.open());
    EXPECT_FALSE(missing.isOpen());
    // A failed open leaves no empty database file behind that a later open could mistake for the
    // copy.
    EXPECT_FALSE(FileManager::fileExists(missing.databasePath()));
    EXPECT_EQ(missing.queryWithSql("SELECT 1"), GXDatabase::noResult);
    EXPECT_FALSE(missing.queryWithSql("SELECT 1", {}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(GXDatabaseTest, ColumnsAreConvertedByTheirStoredType) {
    ASSERT_TRUE(
        db.queryWithSql("INSERT INTO sample(number, real, text, bytes, other) VALUES"
                        "(2147483648, 2.5, 'Blåbær', x'00FF10', NULL), "
                        "(4294967301, -0.25, '', x'', 7), "
                        "(-2147483649, 0, 'x', NULL, 'text')",
                        {}));
    Array sample = rows("SELECT number, real, text, bytes, other FROM sample ORDER BY id");
    ASSERT_EQ(sample.size(), 3u);

    // Integers keep their low 32 bits.
    EXPECT_EQ(sample[0]["number"], Value(-2147483647 - 1));
    EXPECT_EQ(sample[1]["number"], Value(5));
    EXPECT_EQ(sample[2]["number"], Value(2147483647));

    EXPECT_EQ(sample[0]["real"], Value(2.5));
    EXPECT_EQ(sample[2]["real"], Value(0.0));
    EXPECT_EQ(sample[0]["text"], Value("Blåbær"));
    EXPECT_EQ(sample[1]["text"], Value(""));
    EXPECT_EQ(sample[0]["bytes"], Value(Data{0x00, 0xFF, 0x10}));
    // An empty blob comes back as empty data, while NULL comes back as the null marker shown
    // below.
    EXPECT_EQ(sample[1]["bytes"], Value(Data{}));

    // NULL is present, as the null marker.
    EXPECT_TRUE(sample[0].has("other"));
    EXPECT_TRUE(sample[0]["other"].isNull());
    EXPECT_TRUE(sample[2]["bytes"].isNull());
    EXPECT_EQ(sample[1]["other"], Value(7));
    EXPECT_EQ(sample[2]["other"], Value("text"));
}

TEST_F(GXDatabaseTest, EmptyAndFailedQueriesAnswerNullAndLeaveResultsAlone) {
    ASSERT_TRUE(db.queryWithSql("INSERT INTO sample(number) VALUES(1)", {}));
    std::string first = db.queryWithSql("SELECT * FROM sample");
    ASSERT_NE(first, GXDatabase::noResult);
    Value before = db.results();

    EXPECT_EQ(db.queryWithSql("SELECT * FROM sample WHERE number=99"), GXDatabase::noResult);
    EXPECT_EQ(db.queryWithSql("SELEC * FROM sample"), GXDatabase::noResult);
    EXPECT_EQ(db.queryWithSql("SELECT * FROM nowhere"), GXDatabase::noResult);
    // A query that returns no rows and a query that fails look the same to the caller, and neither
    // touches results that are already stored.
    EXPECT_EQ(db.results(), before);
}

TEST_F(GXDatabaseTest, ResultsStayUnderDistinctKeysUntilCleaned) {
    ASSERT_TRUE(db.queryWithSql("INSERT INTO sample(number) VALUES(1), (2)", {}));
    std::string one = db.queryWithSql("SELECT number FROM sample WHERE number=1");
    std::string two = db.queryWithSql("SELECT number FROM sample WHERE number=2");
    ASSERT_NE(one, GXDatabase::noResult);
    ASSERT_NE(two, GXDatabase::noResult);
    EXPECT_NE(one, two);
    EXPECT_EQ(db.results().count(), 2u);
    EXPECT_EQ(db.results()[one][0]["number"], Value(1));
    EXPECT_EQ(db.results()[two][0]["number"], Value(2));

    // Cleaning leaves an empty dictionary, so lookups in results() still work afterwards.
    db.cleanResults();
    EXPECT_TRUE(db.results().isDictionary());
    EXPECT_EQ(db.results().count(), 0u);
}

TEST_F(GXDatabaseTest, ResultKeysAreNonNegativeAndNeverReused) {
    ASSERT_TRUE(db.queryWithSql("INSERT INTO sample(number) VALUES(1)", {}));
    // 5, then 5 again (taken), then -7, then the one number without a positive
    // counterpart, then 9.
    std::vector<std::uint32_t> draws{5, 5, static_cast<std::uint32_t>(-7), 0x80000000u, 9};
    std::size_t next = 0;
    // The random source cycles through the draws in order, so the keys are predictable.
    platform::Random::setSource([&] { return draws[next++ % draws.size()]; });

    EXPECT_EQ(db.queryWithSql("SELECT * FROM sample"), "5");
    EXPECT_EQ(db.queryWithSql("SELECT * FROM sample"), "7");
    EXPECT_EQ(db.queryWithSql("SELECT * FROM sample"), "9");
}

TEST_F(GXDatabaseTest, BindEntriesBindBlobsAndTextAtTheirPositions) {
    struct Case {
        const char* what;
        Value entry;
        const char* storedType;
        Value stored;
    };
    const Case cases[] = {
        {"bytes", GXDatabase::blobEntry(1, Data{1, 2, 3}), "blob", Value(Data{1, 2, 3})},
        {"an empty buffer", GXDatabase::blobEntry(1, Data{}), "blob", Value(Data{})},
        {"no buffer", GXDatabase::nullBlobEntry(1), "null", Value::null()},
        {"text with a quote", GXDatabase::textEntry(1, "Children's"), "text", Value("Children's")},
        {"text up to its terminator", GXDatabase::textEntry(1, std::string("ab\0cd", 5)), "text", Value("ab")},
        {"an unknown type", Value{{"type", "integer"}, {"number", 1}, {"data", Value(Data{1})}}, "null", Value::null()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db.queryWithSql("DELETE FROM sample", {}));
        ASSERT_TRUE(db.queryWithSql("INSERT INTO sample(other, number) VALUES(?, 1)", {c.entry}));
        Array stored = rows("SELECT typeof(other) AS type, other FROM sample");
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0]["type"], Value(c.storedType));
        EXPECT_EQ(stored[0]["other"], c.stored);
    }
}

// A blob read where SQLite holds it: the bytes of the first row's first
// column, and no bytes for anything else, the reader called once each time.
TEST_F(GXDatabaseTest, FirstBlobIsHandedOverOnceWithItsBytesOrNone) {
    ASSERT_TRUE(db.queryWithSql("INSERT INTO sample(id, bytes, text, other) VALUES(1, ?, 'text', NULL)",
                                {GXDatabase::blobEntry(1, Data{0, 1, 2, 0xFF})}));
    ASSERT_TRUE(db.queryWithSql("INSERT INTO sample(id, bytes) VALUES(2, ?)", {GXDatabase::blobEntry(1, Data{})}));
    struct Case {
        const char* sql;
        std::string bytes;
    };
    const Case cases[] = {
        {"SELECT bytes FROM sample WHERE id=1", std::string("\x00\x01\x02\xff", 4)},
        {"SELECT bytes FROM sample ORDER BY id", std::string("\x00\x01\x02\xff", 4)},
        {"SELECT bytes FROM sample WHERE id=2", ""},
        {"SELECT bytes FROM sample WHERE id=3", ""},
        {"SELECT text FROM sample WHERE id=1", ""},
        {"SELECT other FROM sample WHERE id=1", ""},
        {"SELECT bytes FROM nowhere", ""},
    };
    platform::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        int calls = 0;
        std::string read;
        // The reader is called once whatever happens. It gets the first row's first column when
        // that is a blob, and empty bytes when there are no rows, the column is not a blob, the
        // value is NULL, or the query fails.
        db.readFirstBlob(c.sql, [&](std::string_view bytes) {
            ++calls;
            read = std::string(bytes);
        });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(read, c.bytes);
    }
}

TEST_F(GXDatabaseTest, SecondParameterIsBoundByItsNumber) {
    // Entries are placed by the number they carry, not by their order in the list, so the blob
    // listed first still goes to the second "?".
    ASSERT_TRUE(db.queryWithSql("INSERT INTO sample(text, bytes) VALUES(?, ?)",
                                {GXDatabase::blobEntry(2, Data{9}), GXDatabase::textEntry(1, "t")}));
    Array stored = rows("SELECT text, bytes FROM sample");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["text"], Value("t"));
    EXPECT_EQ(stored[0]["bytes"], Value(Data{9}));
}

TEST_F(GXDatabaseTest, WritesAnswerWhetherTheStatementCompleted) {
    ASSERT_TRUE(db.queryWithSql("CREATE TABLE unique_names (name TEXT UNIQUE)", {}));
    EXPECT_TRUE(db.queryWithSql("INSERT INTO unique_names VALUES('a')", {}));
    // A constraint failure and a missing table both give false.
    EXPECT_FALSE(db.queryWithSql("INSERT INTO unique_names VALUES('a')", {}));
    EXPECT_FALSE(db.queryWithSql("INSERT INTO nowhere VALUES('a')", {}));
    // Matching no row is still a completed statement.
    EXPECT_TRUE(db.queryWithSql("UPDATE unique_names SET name='b' WHERE name='z'", {}));
    EXPECT_TRUE(db.queryWithSql("DELETE FROM unique_names WHERE name='z'", {}));
}

TEST_F(GXDatabaseTest, RowsWithBoundParametersMatchNamesExactly) {
    ASSERT_TRUE(db.queryWithSql("INSERT INTO sample(text) VALUES(?), (?)",
                                {GXDatabase::textEntry(1, "Children's"), GXDatabase::textEntry(2, "x")}));
    std::string key = db.queryRowsWithSql("SELECT text FROM sample WHERE text=?",
                                          {GXDatabase::textEntry(1, "Children's")});
    ASSERT_NE(key, GXDatabase::noResult);
    // takeResult returns the stored rows and removes their key.
    EXPECT_EQ(db.takeResult(key), (Array{Value{{"text", "Children's"}}}));
    EXPECT_FALSE(db.results().has(key));

    // The quoted text is bound as a value, so it is compared literally and matches no row.
    EXPECT_EQ(db.queryRowsWithSql("SELECT text FROM sample WHERE text=?", {GXDatabase::textEntry(1, "x' OR '1'='1")}),
              GXDatabase::noResult);
}

// A connection that finds the file locked by another one for a moment waits
// for it instead of losing its write.
TEST_F(GXDatabaseTest, AWriteWaitsForAnotherConnectionsLock) {
    GXDatabase other("cache.sqlite");
    ASSERT_TRUE(other.open());
    // BEGIN IMMEDIATE takes the write lock at once, so the insert below has to wait until the
    // thread commits after 300 ms.
    ASSERT_TRUE(other.queryWithSql("BEGIN IMMEDIATE", {}));
    ASSERT_TRUE(other.queryWithSql("INSERT INTO sample(number) VALUES(1)", {}));
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.queryWithSql("COMMIT", {});
    });
    bool written = db.queryWithSql("INSERT INTO sample(number) VALUES(2)", {});
    // The thread is joined before the checks so that its commit has finished when the rows are
    // counted.
    holder.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(rows("SELECT number FROM sample ORDER BY number").size(), 2u);
}

TEST(GXDatabasePreparedFiles, TheFavouritesDatabaseHasItsTable) {
    TemporaryHome home;
    GXDatabase favourites("favourites.sqlite");
    ASSERT_TRUE(favourites.open());
    ASSERT_TRUE(
        favourites.queryWithSql("INSERT INTO favourite(name, favourite_type_id, url, uniqueId) VALUES(?, '2', "
                                "'?page=Team&teamId=42&fromFav=true', 'teamId=42')",
                                {GXDatabase::textEntry(1, "FC Example")}));
    std::string key = favourites.queryWithSql("SELECT * FROM favourite WHERE favourite_type_id=2 ORDER BY name ASC");
    ASSERT_NE(key, GXDatabase::noResult);
    const Value& row = favourites.results()[key][0];
    EXPECT_EQ(row["name"], Value("FC Example"));
    EXPECT_EQ(row["uniqueId"], Value("teamId=42"));
    // The id is filled in by the database, and it comes back as an integer.
    EXPECT_TRUE(row["id"].isInteger());
}

}  // namespace
