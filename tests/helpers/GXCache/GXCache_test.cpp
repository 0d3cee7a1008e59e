/*
 * Tests the content cache as its callers use it. A cache is built from settings: those read from
 * the package's cache.plist, with useDatabase switched on or off. In file mode each entry is one
 * file in a cache folder, and its age is taken from the time it was written. In database mode
 * documents are rows in the content tables, and what lookups find is kept in result(). A shared
 * instance is built from the package's settings and is dropped in TearDown so the next test starts
 * over. Time comes from a test clock that starts at startTime and is moved by hand.
 */
#include "helpers/GXCache/GXCache.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "support/NewsroomFixture.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

using platform::Clock;
using platform::Data;
using platform::Date;
using platform::FileManager;
using platform::Value;

namespace {

constexpr double startTime = 1335866400;  // 2012-05-01 10:00:00 UTC

// Makes cache data from text, byte for byte.
Data bytes(std::string_view text) { return Data(text.begin(), text.end()); }

// Starts from the shipped settings and overrides only the useDatabase switch.
Value packageDefinesWith(bool useDatabase) {
    Value defines = platform::PropertyList::dictionaryWithContentsOfFile(
        platform::Bundle::mainBundle()->pathForResource("cache", "plist"));
    defines.set("useDatabase", useDatabase);
    return defines;
}

class GXCacheTest : public ::testing::Test {
protected:
    // Dropping the shared cache and restoring the bundle keeps one test's package from being seen
    // by the next.
    void TearDown() override {
        GXCache::forgetSharedGXCache();
        platform::Bundle::useDefaultMainBundle();
    }

    // A package whose cache.plist differs from the shipped one.
    void usePackageWith(const Value& defines) {
        std::string package = home.path() + "/package";
        FileManager::createDirectory(package);
        platform::PropertyList::writeFile(defines, package + "/cache.plist", platform::PropertyList::Format::XML);
        platform::Bundle::setMainBundlePath(package);
        GXCache::forgetSharedGXCache();
    }

    TemporaryHome home;
    TestEnvironment environment{startTime};  // after the home: it ends while the home is there
};

// How a remote model with a maximum age of 10 seconds uses the cache.
struct Model {
    GXCache& cache;
    std::string key;
    int downloads = 0;

    Data load(const Data& served) {
        // A fresh entry is served from the cache; anything missing or older than 10 seconds is
        // fetched again and stored.
        if (cache.hasDataWithString(key) && !cache.isTooOld(10, key)) {
            return cache.getObjectNamed(key).value_or(Data());
        }
        ++downloads;
        cache.addToCacheWithData(served, key);
        return served;
    }
};

TEST_F(GXCacheTest, FileModeServesAFileUntilItIsTooOld) {
    auto cache = GXCache::withDefines(packageDefinesWith(false));
    ASSERT_TRUE(cache);
    EXPECT_FALSE(cache->usesDatabase());
    EXPECT_EQ(cache->documentsDirectory(), home.documentsDirectory() + "/cache");

    Model model{*cache, "http://api.vela.test/kategorier.xml"};
    EXPECT_EQ(model.load(bytes("first")), bytes("first"));
    EXPECT_EQ(model.downloads, 1);

    Clock::advance(5);
    EXPECT_EQ(model.load(bytes("second")), bytes("first"));
    // Ten seconds is still within the limit, because isTooOld is true only once the age goes past
    // it; one more second brings a download.
    Clock::advance(5);  // exactly as old as allowed
    EXPECT_EQ(model.load(bytes("second")), bytes("first"));
    EXPECT_EQ(model.downloads, 1);

    Clock::advance(1);
    EXPECT_EQ(model.load(bytes("second")), bytes("second"));
    EXPECT_EQ(model.downloads, 2);
    EXPECT_EQ(cache->getObjectNamed(model.key), bytes("second"));
    // The file age is when the file was last written, in seconds since the epoch: the second
    // download happened at start + 11.
    EXPECT_EQ(cache->getFileAgeWithFileName(model.key), static_cast<std::int64_t>(startTime) + 11);
}

TEST_F(GXCacheTest, WithTheShippedSettingsASecondLookupIsAHit) {
    // The package as it ships: the remote models' documents age as files.
    auto shared = GXCache::sharedGXCache();
    ASSERT_TRUE(shared);
    EXPECT_FALSE(shared->usesDatabase());

    Model model{*shared, "http://api.vela.test/kategorier.xml"};
    model.load(bytes("first"));
    Clock::advance(5);
    EXPECT_EQ(model.load(bytes("second")), bytes("first"));
    EXPECT_EQ(model.downloads, 1) << "the stored file was found";
    // Two loads leave a single file, because the second load read the first one.
    EXPECT_EQ(FileManager::contentsOfDirectory(shared->documentsDirectory()).size(), 1u);
}

// A list titled like the cache's own folder has a folder of its own, so its
// images never stand in for the models' documents.
TEST_F(GXCacheTest, FileModeLooksUpItsOwnFilesOnly) {
    auto cache = GXCache::withDefines(packageDefinesWith(false));
    ASSERT_TRUE(cache->addToCacheWithData(bytes("<menu/>"), "menu.xml"));
    EXPECT_TRUE(cache->hasDataWithString("menu.xml"));
    // The cache's own folder and a list's folder named "cache" are separate paths, so a picture
    // written to the list's folder is not found as a cache entry.
    EXPECT_NE(GXCache::folderPathForName("cache"), cache->documentsDirectory());
    FileManager::createDirectory(GXCache::folderPathForName("cache"));
    ASSERT_TRUE(FileManager::writeAtomically(GXCache::folderPathForName("cache") + "/picture.png", "png"));
    EXPECT_FALSE(cache->hasDataWithString("picture.png"));
}

TEST_F(GXCacheTest, FileModeStoresBytesExactlyAndOnlyUnderAName) {
    auto cache = GXCache::withDefines(packageDefinesWith(false));
    Data binary{0, 0xFF, '\n', 0x80};
    EXPECT_TRUE(cache->addToCacheWithData(binary, "binary"));
    EXPECT_EQ(cache->getObjectNamed("binary"), binary);
    // Empty data is stored as an empty file. An empty name is refused and writes nothing, so only
    // two files exist afterwards.
    EXPECT_TRUE(cache->addToCacheWithData({}, "empty"));
    EXPECT_EQ(cache->getObjectNamed("empty"), Data());

    EXPECT_FALSE(cache->addToCacheWithData(binary, ""));
    EXPECT_EQ(FileManager::contentsOfDirectory(cache->documentsDirectory()),
              (std::vector<std::string>{"binary", "empty"}));

    EXPECT_FALSE(cache->getObjectNamed("never stored"));
    EXPECT_FALSE(cache->hasDataWithString("never stored"));
    // A missing entry has the file time 0, so it is too old for any age limit.
    EXPECT_EQ(cache->getFileAgeWithFileName("never stored"), 0);
    EXPECT_TRUE(cache->isTooOld(1000000000, "never stored"));

    // Deleting an entry that was never stored has no effect and leaves the other entries alone.
    cache->deleteFromCacheWithObject("binary");
    cache->deleteFromCacheWithObject("never stored");
    EXPECT_FALSE(cache->hasDataWithString("binary"));
    EXPECT_TRUE(cache->hasDataWithString("empty"));
}

TEST_F(GXCacheTest, FileModeNamesStayInsideTheCacheFolder) {
    auto cache = GXCache::withDefines(packageDefinesWith(false));
    // Each name, including ones with path separators or "..", is turned into a file name that
    // cannot leave the cache folder; all five can still be read back under the name they were
    // stored with.
    for (const std::string name : {"../x", "../../x", "a/b", "..", "Children's"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(cache->addToCacheWithData(bytes(name), name));
        EXPECT_TRUE(cache->hasDataWithString(name));
        EXPECT_EQ(cache->getObjectNamed(name), bytes(name));
    }
    EXPECT_FALSE(FileManager::fileExists(home.documentsDirectory() + "/x"));
    EXPECT_FALSE(FileManager::fileExists(home.path() + "/x"));
    // Nothing was created next to the cache folder or above it.
    EXPECT_EQ(FileManager::contentsOfDirectory(home.documentsDirectory()), std::vector<std::string>{"cache"});
    EXPECT_EQ(FileManager::contentsOfDirectory(cache->documentsDirectory()).size(), 5u);

    cache->deleteFromCacheWithObject("..");
    // Deleting the entry named ".." removes that entry's file, not the cache folder.
    EXPECT_TRUE(FileManager::isDirectory(cache->documentsDirectory()));
}

TEST_F(GXCacheTest, FileModeExpiresByTheServersModificationTime) {
    NewsroomFixture server{NewsroomFixture::TemporaryContent{}};
    newsroom::Route route{"api.vela.test", "/menu.xml"};
    server->setDocument(route.host, route.path, "<menu/>", "text/xml");
    server.mapHost(route.host);
    // The last argument is the address whose Last-Modified time is used for expiry.
    auto cache = GXCache::withDefines(packageDefinesWith(false), NewsroomFixture::URL(route.host, route.path));
    ASSERT_TRUE(cache->addToCacheWithData(bytes("<menu/>"), "menu"));

    // A server time later than the file's write time means the entry has expired, and an equal
    // time means it has not. A response with no Last-Modified counts as expired.
    server->setLastModified(route, Date(startTime + 1));
    EXPECT_TRUE(cache->isExpiredWithString("menu"));
    server->setLastModified(route, Date(startTime));
    EXPECT_FALSE(cache->isExpiredWithString("menu"));
    server->setFault(route, newsroom::Fault::noLastModified());
    EXPECT_TRUE(cache->isExpiredWithString("menu"));

    server->clearFaults();
    server->setLastModified(route, Date(startTime + 1));
    cache->setTimestampURLString(NewsroomFixture::URL(route.host, "/other.xml"));
    EXPECT_EQ(cache->timestampURL(), "http://api.vela.test/other.xml");
    // The new address is not served, so the server time cannot be known.
    EXPECT_EQ(cache->getTimeInterval(), GXCache::unknownServerTime);
}

TEST_F(GXCacheTest, DatabaseModeKeepsDocumentsInTheContentTablesWithoutLogging) {
    // Captures logging so the test can check at the end that no failure below wrote a log line.
    platform::LogCapture log;
    auto cache = GXCache::withDefines(packageDefinesWith(true));
    ASSERT_TRUE(cache);
    EXPECT_TRUE(cache->usesDatabase());

    Value document = Value::array({Value{{"title", "Children's"}}});
    ASSERT_TRUE(cache->addToCacheWithArray(document, "Children's"));
    ASSERT_TRUE(cache->addToCacheWithArray(document, "other"));
    EXPECT_TRUE(cache->hasDataWithString("Children's"));
    EXPECT_EQ(cache->getValue("object", "Children's"), document);
    Clock::advance(301);
    // The row was written at the start time and 301 seconds have passed, so 300 is exceeded and
    // 301 is not.
    EXPECT_TRUE(cache->isTooOld(300, "Children's"));
    EXPECT_FALSE(cache->isTooOld(301, "Children's"));

    // An update writes the row found by name, by its id.
    Value changed = Value::array({Value{{"title", "changed"}}});
    ASSERT_TRUE(cache->updateCacheWithArray(changed, "Children's"));
    // A second cache reads the same database file, which shows the update really reached the file.
    auto reader = GXCache::withDefines(packageDefinesWith(true));
    ASSERT_TRUE(reader->hasDataWithString("Children's"));
    EXPECT_EQ(reader->getValue("object", "Children's"), changed);
    ASSERT_TRUE(reader->hasDataWithString("other"));
    EXPECT_EQ(reader->getValue("object", "other"), document);
    // These show the stored write times: start for "other" and start + 301 for the updated row.
    EXPECT_EQ(reader->result()["other_data"]["secondsSinceEpoch"], Value(1335866400));
    EXPECT_EQ(reader->result()["Children's_data"]["secondsSinceEpoch"], Value(1335866701));

    // The file operations still work on files.
    EXPECT_TRUE(reader->addToCacheWithData(bytes("raw"), "raw"));
    EXPECT_EQ(reader->getObjectNamed("raw"), bytes("raw"));
    // In database mode the files are still written and read, but hasDataWithString looks only at
    // the tables.
    EXPECT_FALSE(reader->hasDataWithString("raw"));

    // Failures stay silent.
    ASSERT_TRUE(reader->db()->queryWithSql("INSERT INTO xmlobject(name, object) VALUES('damaged', x'00')", {}));
    // The damaged row exists, but its object cannot be decoded, so getValue returns nothing.
    ASSERT_TRUE(reader->hasDataWithString("damaged"));
    EXPECT_FALSE(reader->getValue("object", "damaged"));
    EXPECT_FALSE(reader->addToCacheWithArray(Value::array({Value::null()}), "x"));
    EXPECT_EQ(reader->db()->queryWithSql("SELEC"), GXDatabase::noResult);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(GXCacheTest, TheSharedInstanceFollowsThePackagesSettings) {
    usePackageWith(packageDefinesWith(false));
    auto shared = GXCache::sharedGXCache();
    ASSERT_TRUE(shared);
    EXPECT_FALSE(shared->usesDatabase());
    // sharedGXCache always returns the same instance. withTimestampURLString and withString also
    // return it and change its timestamp address.
    EXPECT_EQ(GXCache::sharedGXCache(), shared);
    EXPECT_EQ(GXCache::withTimestampURLString("http://api.vela.test/a.xml"), shared);
    EXPECT_EQ(shared->timestampURL(), "http://api.vela.test/a.xml");
    EXPECT_EQ(GXCache::withString("http://api.vela.test/b.xml"), shared);
    EXPECT_EQ(shared->timestampURL(), "http://api.vela.test/b.xml");

    usePackageWith(packageDefinesWith(true));
    ASSERT_TRUE(GXCache::sharedGXCache());
    EXPECT_TRUE(GXCache::sharedGXCache()->usesDatabase());

    Value unopenable = packageDefinesWith(true);
    unopenable.set("databaseName", "missing.sqlite");
    usePackageWith(unopenable);
    // When the database cannot be opened there is no shared cache at all, rather than one that
    // falls back to files.
    EXPECT_FALSE(GXCache::sharedGXCache());
    EXPECT_FALSE(GXCache::withTimestampURLString("http://api.vela.test/a.xml"));

    // Without the key the files are used.
    Value withoutKey = packageDefinesWith(true);
    withoutKey.remove("useDatabase");
    usePackageWith(withoutKey);
    ASSERT_TRUE(GXCache::sharedGXCache());
    EXPECT_FALSE(GXCache::sharedGXCache()->usesDatabase());
}

}  // namespace
