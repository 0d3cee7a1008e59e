/*
 * Checks the StoredContent comparison against a real SQLite file, picture files and a binary
 * property list in a temporary home. The helpers build the stored state. The first test applies
 * one change per case and checks the reported names both with and without the timestamp column.
 * The second test checks that a column named with its table is left out of that table only.
 */
#include "StoredContent.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "support/TemporaryHome.h"

namespace {

// `sqlite3_open` creates the file if it is missing. `sqlite3_exec` runs every statement in `sql`,
// so one call can create a table and insert rows. A failed ASSERT returns only from this helper.
void execute(const std::string& database, const std::string& sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &handle), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(handle);
}

// The parent folder is created first. The file is written in binary format, while `addPreferences`
// converts each value to XML.
void writePreferences(const std::string& path, const platform::Value& preferences) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(platform::PropertyList::writeFile(preferences, path, platform::PropertyList::Format::Binary, nullptr));
}

}  // namespace

// The fault matrix trusts this comparison to see every change to what a
// reader had stored, and to let a run store more beside it.
TEST(StoredContentTest, SeesEveryChangeToWhatWasStoredButNotWhatWasAdded) {
    TemporaryHome home;
    const std::string documents = home.documentsDirectory();
    const std::string database = documents + "/cache.sqlite";
    std::filesystem::create_directories(documents + "/Video");
    std::ofstream(documents + "/Video/a.jpg") << "picture";
    execute(database,
            "CREATE TABLE xmlobject(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, object BLOB, timestamp REAL);"
            "INSERT INTO xmlobject(name, object, timestamp) VALUES('Video', 'first', 1), ('Arkiv', 'second', 2);");
    // `activeTab` is ignored by the `stored` lambda below, so changing it is never reported.
    writePreferences(home.preferencesPath(), platform::Value(platform::Dictionary{
                                                 {"activeTab", platform::Value(1)},
                                                 {"pushNotificationsSettled", platform::Value(std::string("2/201"))}}));
    // Every snapshot in this test leaves out the `activeTab` key. `ignoredColumns` only affects
    // the database rows.
    auto stored = [&](const std::string& ignoredColumns = "") {
        StoredContent content = StoredContent::of(documents, ignoredColumns);
        content.addPreferences(home.preferencesPath(), "activeTab");
        return content;
    };

    // `seen` is the report with every column kept. `seenWithoutTimes` is the report with the
    // `timestamp` column left out.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string seen;
        std::string seenWithoutTimes;
    } cases[] = {
        {"a row added and the tab noted",
         [&] {
             // A new row, a new picture and a changed `activeTab` are all expected to report
             // nothing: additions are no change, and the tab is ignored.
             execute(database, "INSERT INTO xmlobject(name, object, timestamp) VALUES('Siste', 'third', 3);");
             writePreferences(home.preferencesPath(),
                              platform::Value(platform::Dictionary{
                                  {"activeTab", platform::Value(3)},
                                  {"pushNotificationsSettled", platform::Value(std::string("2/201"))}}));
             std::ofstream(documents + "/Video/b.jpg") << "another";
         },
         "", ""},
        {"a row stored again at a later time",
         [&] { execute(database, "UPDATE xmlobject SET timestamp = 9 WHERE name = 'Video';"); },
         "cache.sqlite#xmlobject#1 changed\n", ""},
        {"a document replaced", [&] { execute(database, "UPDATE xmlobject SET object = 'cut' WHERE name = 'Arkiv';"); },
         "cache.sqlite#xmlobject#2 changed\n", "cache.sqlite#xmlobject#2 changed\n"},
        {"a row deleted", [&] { execute(database, "DELETE FROM xmlobject WHERE name = 'Arkiv';"); },
         "cache.sqlite#xmlobject#2 is gone\n", "cache.sqlite#xmlobject#2 is gone\n"},
        {"a picture rewritten", [&] { std::ofstream(documents + "/Video/a.jpg") << "garbage"; },
         "Video/a.jpg changed\n", "Video/a.jpg changed\n"},
        {"a picture removed", [&] { std::filesystem::remove(documents + "/Video/a.jpg"); }, "Video/a.jpg is gone\n",
         "Video/a.jpg is gone\n"},
        {"a choice forgotten",
         [&] {
             writePreferences(home.preferencesPath(),
                              platform::Value(platform::Dictionary{{"activeTab", platform::Value(1)}}));
         },
         "preferences#pushNotificationsSettled is gone\n", "preferences#pushNotificationsSettled is gone\n"},
    };
    // The home is not reset between cases, so each case changes what the earlier ones left. For
    // that reason both snapshots are taken again just before each change.
    for (const Case& c : cases) {
        const StoredContent before = stored();
        // Leaving out "timestamp" makes a row that differs only in its time compare equal. For
        // example, setting Video's timestamp from 1 to 9 reports nothing here.
        const StoredContent beforeWithoutTimes = stored("timestamp");
        c.change();
        // This one report sees the whole change, including any timestamp difference.
        EXPECT_EQ(before.changesIn(stored()), c.seen) << c.what;
        EXPECT_EQ(beforeWithoutTimes.changesIn(stored("timestamp")), c.seenWithoutTimes) << c.what;
    }
}

// A column named with its table is left out of that table's rows only: the
// fault matrix lets pages be stored again at a later time, never documents.
TEST(StoredContentTest, LeavesOutAColumnOfOneTableOnly) {
    TemporaryHome home;
    const std::string documents = home.documentsDirectory();
    const std::string database = documents + "/cache.sqlite";
    std::filesystem::create_directories(documents);
    execute(database,
            "CREATE TABLE xmlobject(id INTEGER PRIMARY KEY, name TEXT, timestamp REAL);"
            "CREATE TABLE html(id INTEGER PRIMARY KEY, html BLOB, timestamp REAL);"
            "INSERT INTO xmlobject(name, timestamp) VALUES('Video', 1);"
            "INSERT INTO html(html, timestamp) VALUES('<html></html>', 1);");
    // Only html.timestamp is left out, so xmlobject.timestamp still counts.
    const StoredContent before = StoredContent::of(documents, "html.timestamp");

    execute(database, "UPDATE html SET timestamp = 9;");
    // A change to the html table's timestamp alone is not reported.
    EXPECT_EQ(before.changesIn(StoredContent::of(documents, "html.timestamp")), "");
    execute(database, "UPDATE xmlobject SET timestamp = 9;");
    // The same kind of change in xmlobject is reported, because its column was not named.
    EXPECT_EQ(before.changesIn(StoredContent::of(documents, "html.timestamp")), "cache.sqlite#xmlobject#1 changed\n");
    execute(database, "UPDATE html SET html = 'garbage';");
    // Every check compares against the same `before`, so the changes build up. The report lists
    // html before xmlobject in key order.
    EXPECT_EQ(before.changesIn(StoredContent::of(documents, "html.timestamp")),
              "cache.sqlite#html#1 changed\ncache.sqlite#xmlobject#1 changed\n");
}
