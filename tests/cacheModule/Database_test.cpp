/*
 * Checks what Database logs when the bundled database cannot be copied into the documents folder
 * at construction, when open fails, and when queryWithSql fails in prepare or in step. GXDatabase,
 * given the same names, must fail the same ways with nothing logged. Each test runs in its own
 * TemporaryHome.
 */
#include "cacheModule/Database.h"

#include <gtest/gtest.h>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "support/TemporaryHome.h"

using platform::FileManager;
using platform::LogCapture;

namespace {

// True when any captured line begins with start; rfind from position 0 acts as a prefix test.
bool hasLineStartingWith(const LogCapture& log, const std::string& start) {
    for (const std::string& line : log.lines()) {
        if (line.rfind(start, 0) == 0) {
            return true;
        }
    }
    return false;
}

TEST(DatabaseTest, ReportsAFailedCopyAndOpensNothing) {
    TemporaryHome home;
    LogCapture log;
    // No bundled file has this name, so the copy in the constructor fails. open then has nothing
    // to open and must not create the file.
    Database db("missing.sqlite");
    EXPECT_TRUE(hasLineStartingWith(log, "Failed to copy database. Error: "));
    EXPECT_FALSE(db.open());
    EXPECT_FALSE(FileManager::fileExists(home.documentsDirectory() + "/missing.sqlite"));
}

TEST(DatabaseTest, ReportsAnOpenFailureWithSQLitesCode) {
    TemporaryHome home;
    Database db("cache.sqlite");
    // The copy vanished before the connection was opened: opening must not
    // make an empty database in its place.
    ASSERT_TRUE(FileManager::removeItem(db.databasePath()));
    LogCapture log;
    EXPECT_FALSE(db.open());
    EXPECT_FALSE(db.isOpen());
    // 14 is SQLite's SQLITE_CANTOPEN result code.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"error opening!: 14"});
    EXPECT_FALSE(FileManager::fileExists(db.databasePath()));
}

TEST(DatabaseTest, ReportsFailedStatementsWithTheTextAndSQLitesMessage) {
    TemporaryHome home;
    Database db("cache.sqlite");
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.queryWithSql("CREATE TABLE names (name TEXT UNIQUE)", {}));
    ASSERT_TRUE(db.queryWithSql("INSERT INTO names VALUES('a')", {}));

    LogCapture log;
    // Prepare failures log the statement and SQLite's message inside acute accents. The duplicate
    // insert prepares fine and fails in step with 19, SQLite's constraint code.
    EXPECT_EQ(db.queryWithSql("SELEC * FROM names"), Database::noResult);
    EXPECT_FALSE(db.queryWithSql("INSERT INTO nowhere VALUES(1)", {}));
    EXPECT_FALSE(db.queryWithSql("INSERT INTO names VALUES('a')", {}));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "query failed: SELEC * FROM names. Error: \u00b4near \"SELEC\": "
                               "syntax error\u00b4",
                               "query failed: INSERT INTO nowhere VALUES(1). Error: \u00b4no such "
                               "table: nowhere\u00b4",
                               "SQLite_step failed: 19. Error: UNIQUE constraint failed: names.name",
                           }));
}

TEST(DatabaseTest, TheFrameworksConnectionStaysSilentInTheSameCases) {
    TemporaryHome home;
    LogCapture log;
    GXDatabase missing("missing.sqlite");
    EXPECT_FALSE(missing.open());
    GXDatabase db("cache.sqlite");
    ASSERT_TRUE(db.open());
    EXPECT_EQ(db.queryWithSql("SELEC 1"), GXDatabase::noResult);
    EXPECT_FALSE(db.queryWithSql("INSERT INTO nowhere VALUES(1)", {}));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
