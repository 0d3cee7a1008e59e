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
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

using platform::Array;
using platform::Clock;
using platform::Data;
using platform::Date;
using platform::FileManager;
using platform::LogCapture;
using platform::Value;

namespace {

// 2012-05-01 10:00:00 UTC
constexpr double startTime = 1335866400;

Value sampleDocument(const std::string& title) {
    return Value::array({
        Value{{"title", title},
              {"link", "http://m.vela.test/nyheter/1234.html"},
              {"pubDate", Value(Date(startTime - 60))},
              {"image", "http://static.vela.test/bilder/1234_122x90.jpg"}},
        Value{{"title", "Ferja innstilt"}, {"rank", 2}, {"bytes", Value(Data{0, 1, 2})},
              {"tags", Value::array({"nyheter", "vær"})}},
    });
}

// A package with a cache.plist of the test's own; the prepared databases
// are still found among the build's generated resources.
class TemporaryPackage {
public:
    TemporaryPackage(const TemporaryHome& home, const Value& cacheDefines)
        : _path(home.path() + "/package") {
        FileManager::createDirectory(_path);
        platform::PropertyList::writeFile(cacheDefines, _path + "/cache.plist",
                                          platform::PropertyList::Format::XML);
        platform::Bundle::setMainBundlePath(_path);
    }
    ~TemporaryPackage() { platform::Bundle::useDefaultMainBundle(); }

private:
    std::string _path;
};

Value definesWith(std::initializer_list<std::pair<const std::string, Value>> changes) {
    Value defines = platform::PropertyList::dictionaryWithContentsOfFile(
        platform::Bundle::mainBundle()->pathForResource("cache", "plist"));
    for (const auto& [key, value] : changes) {
        defines.set(key, value);
    }
    return defines;
}

class CacheTest : public ::testing::Test {
protected:

    std::shared_ptr<Cache> makeCache(const std::string& address = {}) {
        auto cache = Cache::withString(address);
        EXPECT_TRUE(cache);
        return cache;
    }

    // The rows as they are in the file, read through a connection of its own.
    Array storedRows(const std::string& sql) {
        Database raw("cache.sqlite");
        EXPECT_TRUE(raw.open());
        std::string key = raw.queryWithSql(sql);
        return key == Database::noResult ? Array() : raw.results()[key].arrayRef();
    }

    bool runRaw(const std::string& sql, const Array& bindArray = {}) {
        Database raw("cache.sqlite");
        return raw.open() && raw.queryWithSql(sql, bindArray);
    }

    TemporaryHome home;
    TestEnvironment environment{startTime};  // after the home: it ends while the home is there
};

TEST_F(CacheTest, IsMadeFromThePackagesSettings) {
    auto cache = makeCache("http://api.vela.test/blogg/kategorier.xml");
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->path(), "http://api.vela.test/blogg/kategorier.xml");
    EXPECT_EQ(cache->defines()["databaseName"], Value("cache.sqlite"));
    ASSERT_NE(cache->db(), nullptr);
    EXPECT_TRUE(cache->db()->isOpen());
    EXPECT_EQ(cache->maxImages(), 0);
    EXPECT_TRUE(Cache::create());
}

TEST_F(CacheTest, YieldsNothingWhenTheDatabaseCannotBeOpened) {
    for (const Value& name : {Value("missing.sqlite"), Value()}) {
        SCOPED_TRACE(name.string());
        Value defines = definesWith({});
        defines.remove("databaseName");
        if (name) {
            defines.set("databaseName", name);
        }
        TemporaryPackage package(home, defines);
        LogCapture log;
        EXPECT_FALSE(Cache::withString("http://api.vela.test/x.xml"));
        EXPECT_TRUE(log.contains("Could not open db."));
        // The documents folder itself is never taken for a database.
        EXPECT_TRUE(FileManager::isDirectory(home.documentsDirectory()));
    }
}

TEST_F(CacheTest, StoresADocumentWithItsTimeAndReadsItBackWhole) {
    Value document = sampleDocument("Nyheter");
    ASSERT_TRUE(makeCache()->addToCacheWithArray(document, "Nyheter"));

    auto cache = makeCache();
    EXPECT_FALSE(cache->getValue("object", "Nyheter"));  // not read yet
    ASSERT_TRUE(cache->hasDataWithString("Nyheter"));
    EXPECT_EQ(cache->getValue("object", "Nyheter"), document);

    const Value& row = cache->result()["Nyheter_data"];
    EXPECT_EQ(row["name"], Value("Nyheter"));
    EXPECT_EQ(row["timestamp"], Value("2012-05-01 10:00:00 +0000"));
    EXPECT_EQ(row["secondsSinceEpoch"], Value(1335866400));
    EXPECT_TRUE(row["id"].isInteger());
    Data stored = row["object"].data();
    EXPECT_TRUE(platform::PropertyList::isBinary(
        std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size())));

    EXPECT_FALSE(cache->hasDataWithString("Sport"));
}

TEST_F(CacheTest, KeepsTheRowItReadFirstForItsWholeLife) {
    ASSERT_TRUE(makeCache()->addToCacheWithArray(sampleDocument("first"), "Nyheter"));
    auto cache = makeCache();
    ASSERT_TRUE(cache->hasDataWithString("Nyheter"));
    ASSERT_TRUE(cache->updateCacheWithArray(sampleDocument("second"), "Nyheter"));
    EXPECT_EQ(cache->getValue("object", "Nyheter"), sampleDocument("first"));

    auto fresh = makeCache();
    ASSERT_TRUE(fresh->hasDataWithString("Nyheter"));
    EXPECT_EQ(fresh->getValue("object", "Nyheter"), sampleDocument("second"));
}

TEST_F(CacheTest, IsTooOldOnlyPastTheMaximumAge) {
    ASSERT_TRUE(makeCache()->addToCacheWithArray(sampleDocument("x"), "Nyheter"));
    struct Case {
        double age;
        bool tooOld;
    };
    for (Case c : {Case{0, false}, Case{299, false}, Case{300, false}, Case{300.9, false},
                   Case{301, true}, Case{86400, true}}) {
        SCOPED_TRACE(c.age);
        Clock::setNow(Date(startTime + c.age));
        auto cache = makeCache();
        ASSERT_TRUE(cache->hasDataWithString("Nyheter"));
        EXPECT_EQ(cache->isTooOld(300, "Nyheter"), c.tooOld);
        EXPECT_EQ(cache->result()["Nyheter_secondsSinceEpoch"], Value(1335866400));
    }
    EXPECT_TRUE(makeCache()->isTooOld(300, "never stored"));
}

TEST_F(CacheTest, AnUpdateRewritesOnlyTheNamedRow) {
    auto cache = makeCache();
    for (const char* name : {"Innenriks", "Utenriks", "Sport"}) {
        ASSERT_TRUE(cache->addToCacheWithArray(sampleDocument(name), name));
    }
    Array before = storedRows("SELECT * FROM xmlobject ORDER BY id");

    Clock::advance(125);
    ASSERT_TRUE(makeCache()->updateCacheWithArray(sampleDocument("changed"), "Utenriks"));

    Array after = storedRows("SELECT * FROM xmlobject ORDER BY id");
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[1]["id"], before[1]["id"]);
    EXPECT_EQ(after[1]["name"], Value("Utenriks"));
    EXPECT_EQ(after[1]["secondsSinceEpoch"], Value(1335866400 + 125));
    EXPECT_EQ(after[1]["timestamp"], Value("2012-05-01 10:02:05 +0000"));

    auto reader = makeCache();
    ASSERT_TRUE(reader->hasDataWithString("Utenriks"));
    EXPECT_EQ(reader->getValue("object", "Utenriks"), sampleDocument("changed"));
}

TEST_F(CacheTest, AnUpdateOfANameWithoutARowStoresIt) {
    ASSERT_TRUE(makeCache()->updateCacheWithArray(sampleDocument("new"), "Nyheter"));
    auto cache = makeCache();
    ASSERT_TRUE(cache->hasDataWithString("Nyheter"));
    EXPECT_EQ(cache->getValue("object", "Nyheter"), sampleDocument("new"));
    EXPECT_EQ(storedRows("SELECT id FROM xmlobject").size(), 1u);
}

TEST_F(CacheTest, NamesFromFeedsAreStoredAndFoundAsTheyAre) {
    const std::vector<std::string> names = {
        "Children's", "x' OR '1'='1", "Nyheter'; DROP TABLE xmlobject; --", "\"Sitat\"", "Blåbær",
    };
    auto writer = makeCache();
    for (const std::string& name : names) {
        ASSERT_TRUE(writer->addToCacheWithArray(sampleDocument(name), name)) << name;
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto cache = makeCache();
        ASSERT_TRUE(cache->hasDataWithString(name));
        EXPECT_EQ(cache->getValue("object", name), sampleDocument(name));
        EXPECT_FALSE(cache->isTooOld(300, name));
        EXPECT_EQ(cache->result()[name + "_secondsSinceEpoch"], Value(1335866400));
    }
    Clock::advance(10);
    ASSERT_TRUE(makeCache()->updateCacheWithArray(sampleDocument("changed"), "Children's"));
    makeCache()->deleteObject("x' OR '1'='1");

    Array rows = storedRows("SELECT name, secondsSinceEpoch FROM xmlobject ORDER BY id");
    ASSERT_EQ(rows.size(), names.size() - 1);
    for (const Value& row : rows) {
        bool updated = row["name"] == Value("Children's");
        EXPECT_EQ(row["secondsSinceEpoch"], Value(updated ? 1335866410 : 1335866400))
            << row["name"].string();
        EXPECT_NE(row["name"], Value("x' OR '1'='1"));
    }
}

TEST_F(CacheTest, ADamagedStoredDocumentReadsAsNothing) {
    ASSERT_TRUE(runRaw("INSERT INTO xmlobject(name, object, secondsSinceEpoch) VALUES"
                       "('bytes', x'DEADBEEF00', 1), ('cut', x'62706C6973743030D0', 1), "
                       "('missing', NULL, 1)"));
    for (const char* name : {"bytes", "cut", "missing"}) {
        SCOPED_TRACE(name);
        auto cache = makeCache();
        LogCapture log;
        ASSERT_TRUE(cache->hasDataWithString(name));
        EXPECT_FALSE(cache->getValue("object", name));
        std::vector<std::string> lines = log.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("Error converting from binary to mutable array: ", 0), 0u)
            << lines.back();
    }
    LogCapture log;
    auto cache = makeCache();
    ASSERT_TRUE(cache->hasDataWithString("bytes"));
    cache->getValue("object", "bytes");
    EXPECT_EQ(log.lines().front(), "Feil format");
}

TEST_F(CacheTest, AStoredValueInAnotherFormatIsStillRead) {
    platform::PropertyListWriting xml =
        platform::PropertyList::write(sampleDocument("xml"), platform::PropertyList::Format::XML);
    ASSERT_TRUE(xml);
    ASSERT_TRUE(runRaw("INSERT INTO xmlobject(name, object, secondsSinceEpoch) VALUES('xml', ?, 1)",
                       {Database::blobEntry(1, xml.bytes)}));
    auto cache = makeCache();
    LogCapture log;
    ASSERT_TRUE(cache->hasDataWithString("xml"));
    EXPECT_EQ(cache->getValue("object", "xml"), sampleDocument("xml"));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Feil format"});
}

TEST_F(CacheTest, ADocumentThatCannotBeSerialisedNeverReplacesTheStoredOne) {
    ASSERT_TRUE(makeCache()->addToCacheWithArray(sampleDocument("good"), "Nyheter"));
    Value broken = Value::array({Value{{"title", Value::null()}}});
    LogCapture log;
    EXPECT_FALSE(makeCache()->updateCacheWithArray(broken, "Nyheter"));
    EXPECT_FALSE(makeCache()->addToCacheWithArray(broken, "Sport"));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].rfind("Error converting from mutable array to binary: ", 0), 0u);

    auto cache = makeCache();
    ASSERT_TRUE(cache->hasDataWithString("Nyheter"));
    EXPECT_EQ(cache->getValue("object", "Nyheter"), sampleDocument("good"));
    EXPECT_FALSE(cache->hasDataWithString("Sport"));
}

TEST_F(CacheTest, PagesAreStoredReadAgedUpdatedAndDeletedByTheirIdentifier) {
    auto writer = makeCache();
    ASSERT_TRUE(writer->addToCacheWithHTML("<html>one</html>", "Children's page", 17));
    ASSERT_TRUE(writer->addToCacheWithHTML("<html>two</html>", "other", 18));

    auto cache = makeCache();
    EXPECT_FALSE(cache->hasDataWithInt(19));
    ASSERT_TRUE(cache->hasDataWithInt(17));
    EXPECT_EQ(cache->getValue("html", 17), Value("<html>one</html>"));
    EXPECT_EQ(cache->result()["17_data"]["name"], Value("Children's page"));

    Clock::advance(301);
    EXPECT_FALSE(cache->isTooOld(301, 17));
    EXPECT_TRUE(cache->isTooOld(300, 17));
    EXPECT_EQ(cache->result()["17_secondsSinceEpoch"], Value(1335866400));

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
    reader->deleteHTMLWithId(reader->result()["17_data"]["id"].intValue(), 17);
    EXPECT_FALSE(FileManager::fileExists(pageFolder));
    EXPECT_EQ(storedRows("SELECT pageId FROM html"), (Array{Value{{"pageId", 18}}}));
}

TEST_F(CacheTest, PageCleanUpRemovesAtMostFiftySurplusPagesACall) {
    TemporaryPackage package(home, definesWith({{"maximumPages", 10}, {"maxAgePages", 3600}}));
    auto cache = makeCache();
    for (int page = 1; page <= 100; ++page) {
        ASSERT_TRUE(cache->addToCacheWithHTML("<p>" + std::to_string(page) + "</p>", "page", page));
        FileManager::createDirectory(home.documentsDirectory() + "/" + std::to_string(page));
    }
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
    EXPECT_EQ(FileManager::contentsOfDirectory(home.documentsDirectory()),
              (std::vector<std::string>{"Ny", "cache.sqlite"}));
}

TEST_F(CacheTest, FolderNamesNeverLeaveTheDocumentsFolder) {
    const std::string documents = home.documentsDirectory();
    struct Case {
        std::string name;
        bool keepsItsName;
    };
    for (const Case& c : {Case{"Nyheter", true}, Case{"Children's", true}, Case{"Blåbær", true},
                          Case{".hidden", true}, Case{"../x", false}, Case{"..", false},
                          Case{".", false}, Case{"", false}, Case{"a/b", false},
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
    explicit LockHolder(const std::string& begin) {
        EXPECT_TRUE(_db.open());
        EXPECT_TRUE(_db.queryWithSql(begin, {}));
    }
    void read() { EXPECT_NE(_db.queryWithSql("SELECT count(*) AS n FROM xmlobject"), Database::noResult); }
    bool write(const std::string& sql) { return _db.queryWithSql(sql, {}); }
    void release() { EXPECT_TRUE(_db.queryWithSql("COMMIT", {})); }

private:
    Database _db{"cache.sqlite"};
};

TEST_F(CacheTest, ACleanUpRefusedByALockHeldPastTheBusyTimeOutRollsBack) {
    TemporaryPackage package(home, definesWith({{"maxAgeObjects", 1000}, {"maxAgePages", 1000}}));
    auto cache = makeCache();
    ASSERT_TRUE(cache->addToCacheWithArray(sampleDocument("Gammel"), "Gammel"));
    FileManager::createDirectory(Cache::folderPathForName("Gammel"));
    ASSERT_TRUE(cache->addToCacheWithHTML("<p/>", "page", 4));
    FileManager::createDirectory(home.documentsDirectory() + "/4");
    Clock::advance(1001);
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
    std::thread reading([&] { found = impatient->hasDataWithString("Nyheter"); });
    writer.release();
    reading.join();
    EXPECT_TRUE(found);
}

// The server's modification time, read with HEAD requests.
class CacheExpiryTest : public CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        server->setDocument(host, feedPath, "<rss/>", "application/rss+xml");
        server.mapHost(host);
        ASSERT_TRUE(makeCache()->addToCacheWithArray(sampleDocument("x"), "Nyheter"));
        Clock::advance(600);  // too old for any module
    }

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
    const newsroom::Route route{"www.vela.test", "/rss/nyheter.xml"};
    NewsroomFixture server{NewsroomFixture::TemporaryContent{}};
};

TEST_F(CacheExpiryTest, ALaterServerTimeExpiresTheStoredCopy) {
    EXPECT_TRUE(expiredWith([&] { server->setLastModified(route, Date(startTime + 1)); }));
    EXPECT_TRUE(expiredWith([&] { server->setLastModified(route, Date(startTime + 3600)); }));
}

TEST_F(CacheExpiryTest, AnEarlierOrEqualServerTimeKeepsTheStoredCopyAndIsAskedAgainNextTime) {
    server->clearRequests();
    EXPECT_FALSE(expiredWith([&] { server->setLastModified(route, Date(startTime - 3600)); }));
    EXPECT_FALSE(expiredWith([&] { server->setLastModified(route, Date(startTime)); }));
    std::vector<newsroom::Request> asked = server->requestsFor(host, feedPath);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].method, "HEAD");
    EXPECT_EQ(asked[1].method, "HEAD");
}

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

TEST_F(CacheExpiryTest, TheServerTimeIsReadInWholeSeconds) {
    server->setLastModified(route, Date(startTime - 3600));
    auto cache = makeCache(NewsroomFixture::URL(host, feedPath));
    EXPECT_EQ(cache->getTimeInterval(), static_cast<std::int64_t>(startTime) - 3600);

    EXPECT_EQ(makeCache()->getTimeInterval(), Cache::unknownServerTime);
    EXPECT_EQ(makeCache(NewsroomFixture::URL(host, "/nowhere.xml"))->getTimeInterval(),
              Cache::unknownServerTime);
    EXPECT_EQ(Cache::unknownServerTime, 2147483647);
}

TEST_F(CacheExpiryTest, ASlowServerIsGivenUpAfterTheTimeOut) {
    server->setFault(route, newsroom::Fault::slow(4000));
    auto cache = makeCache(NewsroomFixture::URL(host, feedPath));
    EXPECT_EQ(cache->getTimeInterval(), Cache::unknownServerTime);
}

TEST_F(CacheTest, APagesResourcesAreStoredBesideItAndThePagePointsAtThem) {
    NewsroomFixture server{NewsroomFixture::TemporaryContent{}};
    server->setDocument("m.vela.test", "/css/site.css", "body { color: red }", "text/css");
    server->setDocument("static.vela.test", "/js/app.js", "var a = 1;", "application/javascript");
    server->setDocument("m.vela.test", "/bilder/a.jpg", "jpeg bytes", "image/jpeg");
    server.mapHost("m.vela.test");
    server.mapHost("static.vela.test");
    const std::string page =
        "<html><head>\n"
        "<link rel=\"stylesheet\" href=\"/css/site.css\">\n"
        "<script type=\"text/javascript\" src=\"http://static.vela.test/js/app.js\"></script>\n"
        "</head><body>\n"
        "<img src=\"/bilder/a.jpg\" alt=\"\">\n"
        "<img src=\"http://static.vela.test/missing.png\">\n"
        "<img src=\"\">\n"
        "</body></html>";

    auto cache = makeCache();
    std::string rewritten = cache->findImagesScriptsAndCssFilesInHTML(page, 7);
    EXPECT_EQ(rewritten,
              "<html><head>\n"
              "<link rel=\"stylesheet\" href=\"7/site.css\">\n"
              "<script type=\"text/javascript\" src=\"7/app.js\"></script>\n"
              "</head><body>\n"
              "<img src=\"7/a.jpg\" alt=\"\">\n"
              "<img src=\"http://static.vela.test/missing.png\">\n"
              "<img src=\"\">\n"
              "</body></html>");
    const std::string folder = home.documentsDirectory() + "/7";
    EXPECT_EQ(FileManager::contentsOfDirectory(folder),
              (std::vector<std::string>{"a.jpg", "app.js", "site.css"}));
    EXPECT_EQ(FileManager::contentsAtPath(folder + "/site.css"),
              Data(std::string_view("body { color: red }").begin(),
                   std::string_view("body { color: red }").end()));

    // Stored files are not fetched again.
    server->clearRequests();
    EXPECT_EQ(makeCache()->findImagesScriptsAndCssFilesInHTML(page, 7), rewritten);
    for (const newsroom::Request& request : server->requests()) {
        EXPECT_EQ(request.path, "/missing.png");
    }
}

}  // namespace
