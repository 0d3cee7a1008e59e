/*
 * Exercises the Cache's two SQLite stores: pages in the html table, keyed by page id, and lists in
 * the xmlobject table, keyed by name. It covers storing, ageing, updating and deleting entries,
 * and clean-up by count and by age together with each entry's folder under Documents. It also
 * covers how names map to folders, what happens when another connection holds a lock, and the
 * HEAD-based expiry check against a served feed. Every test runs in a fresh temporary home with
 * the clock fixed at startTime; TemporaryPackage swaps in cache.plist limits. Results are read
 * through new Cache objects or a raw connection, so they show what is in the file.
 */
#include "cacheModule/Cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "helpers/GXCache/GXCache.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "support/NewsroomFixture.h"
#include "CacheFixture.h"

using platform::Array;
using platform::Clock;
using platform::Data;
using platform::Date;
using platform::FileManager;
using platform::LogCapture;
using platform::Value;
using namespace cache_test;

namespace {

// Each step uses a new Cache, so every expectation reads back what the earlier one wrote to
// cache.sqlite, not what is held in memory.
TEST_F(CacheTest, PagesAreStoredReadAgedUpdatedAndDeletedByTheirIdentifier) {
    auto writer = makeCache();
    ASSERT_TRUE(writer->addToCacheWithHTML("<html>one</html>", "Children's page", 17));
    ASSERT_TRUE(writer->addToCacheWithHTML("<html>two</html>", "other", 18));

    auto cache = makeCache();
    EXPECT_FALSE(cache->hasDataWithInt(19));
    ASSERT_TRUE(cache->hasDataWithInt(17));
    EXPECT_EQ(cache->getValue("html", 17), Value("<html>one</html>"));
    // The test expects result() to hold what hasDataWithInt(17) read, under keys prefixed with the
    // page id.
    EXPECT_EQ(cache->result()["17_data"]["name"], Value("Children's page"));

    // The age is now 301 s, so a limit of 301 is not exceeded but a limit of 300 is: an entry
    // counts as too old only when its age is strictly greater than the limit.
    Clock::advance(301);
    EXPECT_FALSE(cache->isTooOld(301, 17));
    EXPECT_TRUE(cache->isTooOld(300, 17));
    EXPECT_EQ(cache->result()["17_secondsSinceEpoch"], Value(1335866400));

    // The update renames the page and stamps it with the current time, 1335866400 + 301 =
    // 1335866701, while page 18 keeps its first time.
    ASSERT_TRUE(makeCache()->updateCacheWithHTML("<html>new</html>", "renamed", 17));
    Array rows = storedRows("SELECT pageId, name, secondsSinceEpoch FROM html ORDER BY pageId");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (Value{{"pageId", 17}, {"name", "renamed"}, {"secondsSinceEpoch", 1335866701}}));
    EXPECT_EQ(rows[1], (Value{{"pageId", 18}, {"name", "other"}, {"secondsSinceEpoch", 1335866400}}));
    auto reader = makeCache();
    ASSERT_TRUE(reader->hasDataWithInt(17));
    EXPECT_EQ(reader->getValue("html", 17), Value("<html>new</html>"));

    std::string pageFolder = home.documentsDirectory() + "/17";
    ASSERT_TRUE(FileManager::createDirectory(pageFolder));
    ASSERT_TRUE(FileManager::writeAtomically(pageFolder + "/site.css", std::string_view("body{}")));
    // Deleting takes both the row id from result() and the page id, and removes Documents/<pageId>
    // together with the files inside it.
    reader->deleteHTMLWithId(reader->result()["17_data"]["id"].intValue(), 17);
    EXPECT_FALSE(FileManager::fileExists(pageFolder));
    EXPECT_EQ(storedRows("SELECT pageId FROM html"), (Array{Value{{"pageId", 18}}}));
}

// All 100 pages get the same time, and maximumPages is 10, so 90 are surplus. The first call
// removes 50 of them, pages 41 to 90, and their folders. The second call removes the remaining 40
// (pages 1 to 40), and the third finds nothing left to remove.
TEST_F(CacheTest, PageCleanUpRemovesAtMostFiftySurplusPagesACall) {
    TemporaryPackage package(home, definesWith({{"maximumPages", 10}, {"maxAgePages", 3600}}));
    auto cache = makeCache();
    for (int page = 1; page <= 100; ++page) {
        ASSERT_TRUE(cache->addToCacheWithHTML("<p>" + std::to_string(page) + "</p>", "page", page));
        FileManager::createDirectory(home.documentsDirectory() + "/" + std::to_string(page));
    }
    // Reads the page ids straight from the file, in ascending order.
    auto pageIds = [&] {
        std::vector<int> ids;
        for (const Value& row : storedRows("SELECT pageId FROM html ORDER BY pageId")) {
            ids.push_back(row["pageId"].intValue());
        }
        return ids;
    };

    cache->cleanCacheWithType("html");
    std::vector<int> afterFirst = pageIds();
    ASSERT_EQ(afterFirst.size(), 50u);
    // The newest ten stay; among equal times the later rows are the newer.
    EXPECT_EQ(afterFirst.front(), 1);
    EXPECT_EQ(afterFirst[39], 40);
    EXPECT_EQ(afterFirst[40], 91);
    EXPECT_FALSE(FileManager::fileExists(home.documentsDirectory() + "/50"));
    EXPECT_TRUE(FileManager::fileExists(home.documentsDirectory() + "/40"));

    cache->cleanCacheWithType("html");
    std::vector<int> afterSecond = pageIds();
    EXPECT_EQ(afterSecond, (std::vector<int>{91, 92, 93, 94, 95, 96, 97, 98, 99, 100}));

    cache->cleanCacheWithType("html");
    EXPECT_EQ(pageIds().size(), 10u);
}

// maxAgePages is 3600. Page 2 is stored at t=0 and never updated, while pages 1 and 3 are written
// at t=100. At t=3600 page 2 is exactly 3600 s old and stays; at t=3601 it goes, with its folder.
TEST_F(CacheTest, PageCleanUpRemovesPagesPastTheirAgeWithTheirFolders) {
    TemporaryPackage package(home, definesWith({{"maximumPages", 10}, {"maxAgePages", 3600}}));
    auto cache = makeCache();
    ASSERT_TRUE(cache->addToCacheWithHTML("first", "page", 1));
    ASSERT_TRUE(cache->addToCacheWithHTML("second", "page", 2));
    FileManager::createDirectory(home.documentsDirectory() + "/2");
    Clock::advance(100);
    ASSERT_TRUE(cache->addToCacheWithHTML("third", "page", 3));
    ASSERT_TRUE(cache->updateCacheWithHTML("first, refreshed", "page", 1));

    Clock::advance(3500);  // page 2 is exactly as old as allowed
    cache->cleanCacheWithType("html");
    EXPECT_EQ(storedRows("SELECT pageId FROM html ORDER BY pageId").size(), 3u);

    Clock::advance(1);
    cache->cleanCacheWithType("html");
    EXPECT_EQ(storedRows("SELECT pageId FROM html ORDER BY pageId"),
              (Array{Value{{"pageId", 1}}, Value{{"pageId", 3}}}));
    EXPECT_FALSE(FileManager::fileExists(home.documentsDirectory() + "/2"));
}

// maxAgeObjects is 1000. Four lists, including the odd names "..", "" and "Children's", are stored
// at t=0 and "Ny" at t=500. A clean-up of an unknown type removes nothing; at t=1001 only "Ny"
// (aged 501 s) survives.
TEST_F(CacheTest, DocumentCleanUpRemovesOldDocumentsWithTheirFolders) {
    TemporaryPackage package(home, definesWith({{"maxAgeObjects", 1000}}));
    auto cache = makeCache();
    for (const char* name : {"Gammel", "..", "", "Children's"}) {
        ASSERT_TRUE(cache->addToCacheWithArray(sampleDocument(name), name));
        FileManager::createDirectory(Cache::folderPathForName(name));
    }
    Clock::advance(500);
    ASSERT_TRUE(cache->addToCacheWithArray(sampleDocument("Ny"), "Ny"));
    FileManager::createDirectory(Cache::folderPathForName("Ny"));

    cache->cleanCacheWithType("somethingElse");
    EXPECT_EQ(storedRows("SELECT id FROM xmlobject").size(), 5u);

    Clock::advance(501);
    cache->cleanCacheWithType("xmlobject");
    EXPECT_EQ(storedRows("SELECT name FROM xmlobject"), (Array{Value{{"name", "Ny"}}}));
    EXPECT_FALSE(FileManager::fileExists(home.documentsDirectory() + "/Gammel"));
    EXPECT_FALSE(FileManager::fileExists(home.documentsDirectory() + "/Children's"));
    EXPECT_TRUE(FileManager::isDirectory(home.documentsDirectory() + "/Ny"));
    // Odd names took nothing else with them.
    EXPECT_TRUE(FileManager::fileExists(home.documentsDirectory() + "/cache.sqlite"));
    EXPECT_TRUE(FileManager::isDirectory(home.path()));
    // Only "Ny" and the database file remain, so each odd name's folder was the one removed, and
    // nothing beside it went.
    EXPECT_EQ(FileManager::contentsOfDirectory(home.documentsDirectory()),
              (std::vector<std::string>{"Ny", "cache.sqlite"}));
}

// folderPathForName always yields a single path component directly under Documents, never ".",
// ".." or empty. A name that is already such a component keeps it; one with a slash, a dot name,
// an empty name or a 300-character name gets another. Two different odd names get two different
// folders.
TEST_F(CacheTest, FolderNamesNeverLeaveTheDocumentsFolder) {
    const std::string documents = home.documentsDirectory();
    struct Case {
        std::string name;
        bool keepsItsName;
    };
    for (const Case& c : {Case{"Nyheter", true}, Case{"Children's", true}, Case{"Blåbær", true}, Case{".hidden", true},
                          Case{"../x", false}, Case{"..", false}, Case{".", false}, Case{"", false}, Case{"a/b", false},
                          Case{"/etc", false}, Case{std::string(300, 'a'), false}}) {
        SCOPED_TRACE(c.name);
        std::string folder = Cache::folderPathForName(c.name);
        ASSERT_EQ(folder.rfind(documents + "/", 0), 0u);
        std::string inside = folder.substr(documents.size() + 1);
        EXPECT_EQ(inside.find('/'), std::string::npos);
        EXPECT_NE(inside, "..");
        EXPECT_NE(inside, ".");
        EXPECT_FALSE(inside.empty());
        EXPECT_EQ(inside == c.name, c.keepsItsName);
    }
    EXPECT_NE(Cache::folderPathForName("../x"), Cache::folderPathForName("../y"));
}

// Whole integers (which would be page folders), "cache", "cache.sqlite" and names already starting
// with "unsafe-name-" are all moved to a folder under that prefix. "7a", "-", a different case
// ("Cache") and names with spaces keep their own name.
TEST_F(CacheTest, NamesThatClashWithTheCachesOwnFoldersGetFoldersOfTheirOwn) {
    const std::string documents = home.documentsDirectory();
    for (const std::string name : {"cache", "7", "-3", "0", "unsafe-name-abc", "cache.sqlite"}) {
        SCOPED_TRACE(name);
        std::string folder = Cache::folderPathForName(name);
        EXPECT_NE(folder, documents + "/" + name);
        EXPECT_EQ(folder.rfind(documents + "/unsafe-name-", 0), 0u);
        EXPECT_EQ(folder.find('/', documents.size() + 1), std::string::npos);
    }
    for (const std::string name : {"7a", "-", "Cache", "Nyheter 2012"}) {
        EXPECT_EQ(Cache::folderPathForName(name), documents + "/" + name) << name;
    }
    EXPECT_NE(Cache::folderPathForName("7"), Cache::folderPathForName("8"));
}

// Page 7's folder and the framework cache's file sit beside lists titled "7" and "cache". Because
// those titles map to folders of their own, each clean-up removes only its own kind. Pages are
// stored at t=0 and lists at t=500. At t=1001 only the page is past the 1000 s limit; at t=1501
// the lists are too.
TEST_F(CacheTest, CleaningUpAListTitledLikeTheCachesFoldersLeavesThoseFoldersAlone) {
    TemporaryPackage package(home, definesWith({{"maxAgeObjects", 1000}, {"maxAgePages", 1000}}));
    auto picture = std::make_shared<platform::Image>(2, 2, std::vector<std::uint8_t>(16, 90));
    auto cache = makeCache();
    // The framework cache's file and page 7's resource.
    auto files = GXCache::withDefines(definesWith({{"useDatabase", false}}));
    ASSERT_TRUE(files->addToCacheWithData(Data{1, 2, 3}, "menu"));
    ASSERT_TRUE(cache->addToCacheWithHTML("<p/>", "page", 7));
    FileManager::createDirectory(home.documentsDirectory() + "/7");
    ASSERT_TRUE(FileManager::writeAtomically(home.documentsDirectory() + "/7/style.css", "p{}"));

    Clock::advance(500);
    for (const std::string title : {"cache", "7"}) {
        Value items = Value::array({Value{{"title", title}, {"image", "http://static.vela.test/" + title + ".png"}}});
        ASSERT_TRUE(cache->addToCacheWithArray(items, title, {picture}));
        EXPECT_TRUE(cache->fileExists(title + ".png", title));
    }
    EXPECT_FALSE(FileManager::fileExists(home.documentsDirectory() + "/cache/cache.png"));
    EXPECT_FALSE(FileManager::fileExists(home.documentsDirectory() + "/7/7.png"));

    // Page 7 goes first: the list "7" keeps its picture.
    Clock::advance(501);
    cache->cleanCacheWithType("html");
    EXPECT_FALSE(FileManager::fileExists(home.documentsDirectory() + "/7"));
    EXPECT_TRUE(cache->fileExists("7.png", "7"));

    // Then the lists: the framework cache keeps its file.
    Clock::advance(500);
    cache->cleanCacheWithType("xmlobject");
    EXPECT_EQ(storedRows("SELECT name FROM xmlobject"), Array());
    EXPECT_FALSE(cache->fileExists("cache.png", "cache"));
    EXPECT_FALSE(cache->fileExists("7.png", "7"));
    EXPECT_TRUE(files->hasDataWithString("menu"));
    EXPECT_EQ(files->getObjectNamed("menu"), (Data{1, 2, 3}));
}

// A connection of its own that holds a lock on the cache file.
class LockHolder {
public:
    // Opens a separate connection to the same file and runs the given BEGIN statement. The lock
    // lasts until release() commits, so the test decides when the Cache can get in.
    explicit LockHolder(const std::string& begin) {
        EXPECT_TRUE(_db.open());
        EXPECT_TRUE(_db.queryWithSql(begin, {}));
    }
    // Inside a plain BEGIN, this read is what takes the shared lock; the bare BEGIN alone takes
    // none.
    void read() { EXPECT_NE(_db.queryWithSql("SELECT count(*) AS n FROM xmlobject"), Database::noResult); }
    // Returns the result rather than expecting success, so a caller can test a write that is
    // refused.
    bool write(const std::string& sql) { return _db.queryWithSql(sql, {}); }
    void release() { EXPECT_TRUE(_db.queryWithSql("COMMIT", {})); }

private:
    // Opened by file name alone, like the fixture's raw connections.
    Database _db{"cache.sqlite"};
};

// With a busy timeout of 20 ms, each clean-up is expected to fail to commit while a reader holds
// its lock. It must leave no transaction open, no row deleted and no folder removed, so folders
// may go only after a successful commit.
TEST_F(CacheTest, ACleanUpRefusedByALockHeldPastTheBusyTimeOutRollsBack) {
    TemporaryPackage package(home, definesWith({{"maxAgeObjects", 1000}, {"maxAgePages", 1000}}));
    auto cache = makeCache();
    ASSERT_TRUE(cache->addToCacheWithArray(sampleDocument("Gammel"), "Gammel"));
    FileManager::createDirectory(Cache::folderPathForName("Gammel"));
    ASSERT_TRUE(cache->addToCacheWithHTML("<p/>", "page", 4));
    FileManager::createDirectory(home.documentsDirectory() + "/4");
    Clock::advance(1001);
    // A short timeout makes the refused commit return quickly instead of waiting out the usual
    // time.
    cache->db()->setBusyTimeout(20);

    for (const std::string type : {"xmlobject", "html"}) {
        SCOPED_TRACE(type);
        // A reader in the middle of a read keeps the clean-up from committing.
        LockHolder reader("BEGIN");
        reader.read();
        cache->cleanCacheWithType(type);
        EXPECT_FALSE(cache->db()->inTransaction());
        reader.release();
    }
    // Nothing went, the folders neither, and another writer gets in at once.
    EXPECT_EQ(storedRows("SELECT name FROM xmlobject"), (Array{Value{{"name", "Gammel"}}}));
    EXPECT_EQ(storedRows("SELECT pageId FROM html"), (Array{Value{{"pageId", 4}}}));
    EXPECT_TRUE(FileManager::isDirectory(Cache::folderPathForName("Gammel")));
    EXPECT_TRUE(FileManager::isDirectory(home.documentsDirectory() + "/4"));
    {
        // A second writer with the same short timeout succeeds at once, showing the refused
        // clean-up held no lock afterwards.
        Database writer("cache.sqlite");
        ASSERT_TRUE(writer.open());
        writer.setBusyTimeout(20);
        EXPECT_TRUE(writer.queryWithSql("DELETE FROM xmlobject WHERE name='nothing'", {}));
    }

    // Once the file is free the next clean-up does its work.
    cache->cleanCacheWithType("xmlobject");
    cache->cleanCacheWithType("html");
    EXPECT_EQ(storedRows("SELECT id FROM xmlobject"), Array());
    EXPECT_EQ(storedRows("SELECT id FROM html"), Array());
    EXPECT_FALSE(FileManager::fileExists(Cache::folderPathForName("Gammel")));
    EXPECT_FALSE(FileManager::fileExists(home.documentsDirectory() + "/4"));
}

// An exclusive lock held by another connection blocks even readers. With 20 ms the reader gives up
// and reports no entry; it is expected to keep no memory of that miss, since the later call finds
// the row.
TEST_F(CacheTest, AReaderWaitsForAWriterAndThenSeesWhatItWrote) {
    auto cache = makeCache();
    ASSERT_TRUE(cache->addToCacheWithArray(sampleDocument("Ny"), "Ny"));
    LockHolder writer("BEGIN EXCLUSIVE");
    ASSERT_TRUE(writer.write("UPDATE xmlobject SET name='Nyheter' WHERE name='Ny'"));

    // Past a short time-out the reader sees no stored copy, and remembers none.
    auto impatient = makeCache();
    impatient->db()->setBusyTimeout(20);
    EXPECT_FALSE(impatient->hasDataWithString("Nyheter"));

    // With the usual time-out it waits for the writer's commit.
    impatient->db()->setBusyTimeout(Database::busyTimeoutMilliseconds);
    bool found = false;
    // The read starts on its own thread before release(), so it must wait on the lock and then see
    // the committed rename.
    std::thread reading([&] { found = impatient->hasDataWithString("Nyheter"); });
    writer.release();
    reading.join();
    EXPECT_TRUE(found);
}

// The server's modification time, read with HEAD requests.
class CacheExpiryTest : public CacheTest {
protected:
    // Serves an RSS document at the feed path, maps the host to the fixture and stores the list
    // "Nyheter". It then moves the clock 600 s on, so every check below starts from an old copy.
    void SetUp() override {
        CacheTest::SetUp();
        server->setDocument(host, feedPath, "<rss/>", "application/rss+xml");
        server.mapHost(host);
        ASSERT_TRUE(makeCache()->addToCacheWithArray(sampleDocument("x"), "Nyheter"));
        Clock::advance(600);  // too old for any module
    }

    // Clears earlier faults, applies one server change, then asks a Cache made for the feed URL
    // whether the stored copy is expired. It first checks that the copy exists and is past 300 s.
    bool expiredWith(std::function<void()> serverChange) {
        server->clearFaults();
        serverChange();
        auto cache = makeCache(NewsroomFixture::URL(host, feedPath));
        EXPECT_TRUE(cache->hasDataWithString("Nyheter"));
        EXPECT_TRUE(cache->isTooOld(300, "Nyheter"));
        return cache->isExpiredWithString("Nyheter");
    }

    const std::string host = "www.vela.test";
    const std::string feedPath = "/rss/nyheter.xml";
    // The same host and path as a route, for the fixture calls that take one.
    const newsroom::Route route{"www.vela.test", "/rss/nyheter.xml"};
    NewsroomFixture server{NewsroomFixture::TemporaryContent{}};
};

// A server time even one second later than the stored time (startTime) expires the copy.
TEST_F(CacheExpiryTest, ALaterServerTimeExpiresTheStoredCopy) {
    EXPECT_TRUE(expiredWith([&] { server->setLastModified(route, Date(startTime + 1)); }));
    EXPECT_TRUE(expiredWith([&] { server->setLastModified(route, Date(startTime + 3600)); }));
}

// An earlier or equal server time keeps the copy. Each check sends its own HEAD request to the
// feed, so two checks leave exactly two requests and the answer is not remembered.
TEST_F(CacheExpiryTest, AnEarlierOrEqualServerTimeKeepsTheStoredCopyAndIsAskedAgainNextTime) {
    server->clearRequests();
    EXPECT_FALSE(expiredWith([&] { server->setLastModified(route, Date(startTime - 3600)); }));
    EXPECT_FALSE(expiredWith([&] { server->setLastModified(route, Date(startTime)); }));
    std::vector<newsroom::Request> asked = server->requestsFor(host, feedPath);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].method, "HEAD");
    EXPECT_EQ(asked[1].method, "HEAD");
}

// A missing header, a server that is down and a Last-Modified value that cannot be parsed all
// count as expired.
TEST_F(CacheExpiryTest, AnUnreadableServerTimeExpiresTheStoredCopy) {
    EXPECT_TRUE(expiredWith([&] { server->setFault(route, newsroom::Fault::noLastModified()); }));
    EXPECT_TRUE(expiredWith([&] { server->setFault(route, newsroom::Fault::down()); }));
    EXPECT_TRUE(expiredWith([&] {
        server->handle("*", route, [](const newsroom::Request&) {
            newsroom::Response response;
            response.headers.set("Last-Modified", "yesterday");
            return response;
        });
    }));
}

// The Last-Modified date comes back as whole seconds since the epoch. With no address, or a path
// the server does not have, the result is unknownServerTime.
TEST_F(CacheExpiryTest, TheServerTimeIsReadInWholeSeconds) {
    server->setLastModified(route, Date(startTime - 3600));
    auto cache = makeCache(NewsroomFixture::URL(host, feedPath));
    EXPECT_EQ(cache->getTimeInterval(), static_cast<std::int64_t>(startTime) - 3600);

    EXPECT_EQ(makeCache()->getTimeInterval(), Cache::unknownServerTime);
    EXPECT_EQ(makeCache(NewsroomFixture::URL(host, "/nowhere.xml"))->getTimeInterval(), Cache::unknownServerTime);
    EXPECT_EQ(Cache::unknownServerTime, 2147483647);
}

// The held fault never answers, so the request has to time out, and the result is then
// unknownServerTime.
TEST_F(CacheExpiryTest, ASlowServerIsGivenUpAfterTheTimeOut) {
    server->setFault(route, newsroom::Fault::held());
    auto cache = makeCache(NewsroomFixture::URL(host, feedPath));
    EXPECT_EQ(cache->getTimeInterval(), Cache::unknownServerTime);
}

}  // namespace
