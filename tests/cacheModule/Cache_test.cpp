/*
 * Exercises Cache through the CacheTest fixture, whose makeCache builds a new instance each call
 * and whose clock starts at startTime. Documents go into the xmlobject table through
 * addToCacheWithArray or updateCacheWithArray. They are read back in a fixed order:
 * hasDataWithString loads the named row into result(), and only then do getValue, isTooOld or
 * result() answer for that name. Reads mostly use a second instance, so the answer must come from
 * the table rather than from the writer, while storedRows and runRaw reach the table directly. The
 * last test covers copying a page's images, scripts and style sheets into a numbered folder and
 * rewriting the page's links to them.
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
#include "platform/foundation/PropertyListBinaryWriter.h"

using platform::Array;
using platform::Clock;
using platform::Data;
using platform::Date;
using platform::FileManager;
using platform::LogCapture;
using platform::Value;
using namespace cache_test;

namespace {

// The path given to makeCache comes back unchanged, the defines carry the package's databaseName,
// and the database is already open once construction returns. Cache::create() with no path must
// also yield a cache.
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
    // Two cases: a databaseName with no file behind it, and no databaseName at all (a null Value,
    // so the if below sets nothing). Both must make withString return nothing and log the open
    // failure.
    for (const Value& name : {Value("missing.sqlite"), Value()}) {
        SCOPED_TRACE(name.string());
        Value defines = definesWith({});
        defines.remove("databaseName");
        if (name) {
            defines.set("databaseName", name);
        }
        // The package lives only for one iteration, so each case builds its cache from its own
        // edited defines.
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
    // Written by one instance and read by another, so the read below cannot be served from the
    // writer's memory.
    ASSERT_TRUE(makeCache()->addToCacheWithArray(document, "Nyheter"));

    auto cache = makeCache();
    EXPECT_FALSE(cache->getValue("object", "Nyheter"));  // not read yet
    ASSERT_TRUE(cache->hasDataWithString("Nyheter"));
    EXPECT_EQ(cache->getValue("object", "Nyheter"), document);

    // The row sits in result() under the name plus "_data". Its secondsSinceEpoch is the fixture's
    // start time, and timestamp is that same instant as text.
    const Value& row = cache->result()["Nyheter_data"];
    EXPECT_EQ(row["name"], Value("Nyheter"));
    EXPECT_EQ(row["timestamp"], Value("2012-05-01 10:00:00 +0000"));
    EXPECT_EQ(row["secondsSinceEpoch"], Value(1335866400));
    EXPECT_TRUE(row["id"].isInteger());
    // The object column must hold a binary property list, checked on the raw bytes rather than
    // through the cache.
    Array rows = storedRows("SELECT object FROM xmlobject WHERE name='Nyheter'");
    ASSERT_EQ(rows.size(), 1u);
    Data stored = rows[0]["object"].data();
    EXPECT_TRUE(platform::PropertyList::isBinary(
        std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size())));

    EXPECT_FALSE(cache->hasDataWithString("Sport"));
}

// A list of thousands of stories goes into its row in pieces: the stored
// bytes are the property list written in one block, added and updated alike.
TEST_F(CacheTest, ALargeDocumentIsStoredByteForByteAsItsPropertyList) {
    Value stories = Value::array();
    for (int i = 0; i < 5000; ++i) {
        stories.append(Value{{"title", "Sak " + std::to_string(i) + " p\xc3\xa5 Fj\xc3\xa6rvoll"},
                             {"link", "http://m.vela.test/nyheter/" + std::to_string(i) + ".html"},
                             {"pubDate", Value(Date(startTime - i))}});
    }
    // Nyheter reaches the final list through an update of an existing row, and Sport through a
    // plain add. Both must match the same one-block serialisation.
    ASSERT_TRUE(makeCache()->addToCacheWithArray(sampleDocument("first"), "Nyheter"));
    ASSERT_TRUE(makeCache()->updateCacheWithArray(stories, "Nyheter"));
    ASSERT_TRUE(makeCache()->addToCacheWithArray(stories, "Sport"));

    Data expected = platform::PropertyList::write(stories, platform::PropertyList::Format::Binary).bytes;
    ASSERT_GT(expected.size(), 2 * platform::PropertyListBinaryWriter::pieceBytes);
    for (const char* name : {"Nyheter", "Sport"}) {
        SCOPED_TRACE(name);
        Array rows = storedRows(std::string("SELECT object FROM xmlobject WHERE name='") + name + "'");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(rows[0]["object"].data() == expected);
        auto cache = makeCache();
        ASSERT_TRUE(cache->hasDataWithString(name));
        EXPECT_EQ(cache->getValue("object", name), stories);
    }
}

// A cache answers from the row its hasDataWithString read, even after that same cache updates the
// row. Only a new instance sees the second document.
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

// Asking whether a document is stored, and how old it is, reads the row but
// not the document: a screen that checks many stored lists reads only the
// documents it shows.
TEST_F(CacheTest, ReadsTheStoredDocumentOnlyWhenItIsAskedFor) {
    ASSERT_TRUE(makeCache()->addToCacheWithArray(sampleDocument("first"), "Nyheter"));
    auto cache = makeCache();
    ASSERT_TRUE(cache->hasDataWithString("Nyheter"));
    // isTooOld and the row fields come from the row without its object column, which stays absent
    // from result() before and after getValue.
    EXPECT_FALSE(cache->isTooOld(300, "Nyheter"));
    EXPECT_FALSE(cache->result()["Nyheter_data"].has("object"));
    EXPECT_EQ(cache->result()["Nyheter_data"]["name"], Value("Nyheter"));

    EXPECT_EQ(cache->getValue("object", "Nyheter"), sampleDocument("first"));
    EXPECT_FALSE(cache->result()["Nyheter_data"].has("object")) << "the bytes are not kept after reading";
    EXPECT_EQ(cache->getValue("object", "Nyheter"), sampleDocument("first"));
}

// What it read first stays its answer whichever way the row goes: replaced,
// deleted by name, or cleaned out as stale.
TEST_F(CacheTest, KeepsTheDocumentItFoundThroughItsOwnChanges) {
    // Each case starts by deleting Nyheter, so whatever the previous case left (an updated row, or
    // none) cannot affect the add.
    enum class Change { Update, Delete, CleanUp };
    for (Change change : {Change::Update, Change::Delete, Change::CleanUp}) {
        SCOPED_TRACE(static_cast<int>(change));
        makeCache()->deleteObject("Nyheter");
        ASSERT_TRUE(makeCache()->addToCacheWithArray(sampleDocument("first"), "Nyheter"));
        auto cache = makeCache();
        ASSERT_TRUE(cache->hasDataWithString("Nyheter"));
        switch (change) {
            case Change::Update:
                ASSERT_TRUE(cache->updateCacheWithArray(sampleDocument("second"), "Nyheter"));
                break;
            case Change::Delete:
                cache->deleteObject("Nyheter");
                break;
            case Change::CleanUp:
                // Moves the clock one second past maxAgeObjects so the row is stale for
                // cleanCacheWithType. It is then put back to startTime so later cases and
                // instances read the same time.
                Clock::advance(cache->defines()["maxAgeObjects"].real() + 1);
                cache->cleanCacheWithType("xmlobject");
                Clock::setNow(Date(startTime));
                break;
        }
        auto fresh = makeCache();
        // A fresh instance finds either no row (Delete, CleanUp) or the second document (Update).
        // Either way it differs from the first, while the old instance still returns the first.
        Value inTheTable = fresh->hasDataWithString("Nyheter") ? fresh->getValue("object", "Nyheter") : Value();
        EXPECT_NE(inTheTable, sampleDocument("first"));
        EXPECT_EQ(cache->getValue("object", "Nyheter"), sampleDocument("first"));
    }
}

TEST_F(CacheTest, IsTooOldOnlyPastTheMaximumAge) {
    ASSERT_TRUE(makeCache()->addToCacheWithArray(sampleDocument("x"), "Nyheter"));
    struct Case {
        double age;
        bool tooOld;
    };
    // With a limit of 300, the stored time is startTime, so each age is simply now minus
    // startTime. 300 and 300.9 must still count as fresh and 301 as too old, and the stored
    // seconds never move with the clock.
    for (Case c :
         {Case{0, false}, Case{299, false}, Case{300, false}, Case{300.9, false}, Case{301, true}, Case{86400, true}}) {
        SCOPED_TRACE(c.age);
        Clock::setNow(Date(startTime + c.age));
        auto cache = makeCache();
        ASSERT_TRUE(cache->hasDataWithString("Nyheter"));
        EXPECT_EQ(cache->isTooOld(300, "Nyheter"), c.tooOld);
        EXPECT_EQ(cache->result()["Nyheter_secondsSinceEpoch"], Value(1335866400));
    }
    // A name with no row counts as too old, with no hasDataWithString call needed.
    EXPECT_TRUE(makeCache()->isTooOld(300, "never stored"));
}

TEST_F(CacheTest, AnUpdateRewritesOnlyTheNamedRow) {
    auto cache = makeCache();
    for (const char* name : {"Innenriks", "Utenriks", "Sport"}) {
        ASSERT_TRUE(cache->addToCacheWithArray(sampleDocument(name), name));
    }
    // All three rows ordered by id, so each can be matched with its counterpart after the update.
    Array before = storedRows("SELECT * FROM xmlobject ORDER BY id");

    // 125 seconds later, the update must keep the row's id and name and move only its
    // secondsSinceEpoch (start plus 125) and timestamp (2 min 5 s later). The other two rows stay
    // equal in every column.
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
    // Updating a name that has no row inserts exactly one row rather than doing nothing.
    ASSERT_TRUE(makeCache()->updateCacheWithArray(sampleDocument("new"), "Nyheter"));
    auto cache = makeCache();
    ASSERT_TRUE(cache->hasDataWithString("Nyheter"));
    EXPECT_EQ(cache->getValue("object", "Nyheter"), sampleDocument("new"));
    EXPECT_EQ(storedRows("SELECT id FROM xmlobject").size(), 1u);
}

TEST_F(CacheTest, NamesFromFeedsAreStoredAndFoundAsTheyAre) {
    // Names with apostrophes, a quoted OR clause, a DROP TABLE statement, double quotes and
    // non-ASCII letters. Add, lookup, age check, update and delete must all treat each one as an
    // exact string.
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
        // result() keys are the name exactly as given with "_secondsSinceEpoch" appended.
        EXPECT_EQ(cache->result()[name + "_secondsSinceEpoch"], Value(1335866400));
    }
    Clock::advance(10);
    ASSERT_TRUE(makeCache()->updateCacheWithArray(sampleDocument("changed"), "Children's"));
    makeCache()->deleteObject("x' OR '1'='1");

    // Five rows minus the deleted one leaves four. Only Children's carries the time 10 seconds
    // later, and only the row literally named like the OR clause is gone.
    Array rows = storedRows("SELECT name, secondsSinceEpoch FROM xmlobject ORDER BY id");
    ASSERT_EQ(rows.size(), names.size() - 1);
    for (const Value& row : rows) {
        bool updated = row["name"] == Value("Children's");
        EXPECT_EQ(row["secondsSinceEpoch"], Value(updated ? 1335866410 : 1335866400)) << row["name"].string();
        EXPECT_NE(row["name"], Value("x' OR '1'='1"));
    }
}

TEST_F(CacheTest, ADamagedStoredDocumentReadsAsNothing) {
    // Rows the cache never wrote: arbitrary bytes, a short byte run, and a NULL object.
    // hasDataWithString still finds each one, but getValue must return a null value and log the
    // conversion error as its last line.
    ASSERT_TRUE(
        runRaw("INSERT INTO xmlobject(name, object, secondsSinceEpoch) VALUES"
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
        EXPECT_EQ(lines.back().rfind("Error converting from binary to mutable array: ", 0), 0u) << lines.back();
    }
    // For unreadable bytes, "Feil format" is logged first, before the conversion error.
    LogCapture log;
    auto cache = makeCache();
    ASSERT_TRUE(cache->hasDataWithString("bytes"));
    cache->getValue("object", "bytes");
    EXPECT_EQ(log.lines().front(), "Feil format");
}

TEST_F(CacheTest, AStoredValueInAnotherFormatIsStillRead) {
    // An XML property list inserted by hand must still be read back whole, with "Feil format" as
    // the only line logged.
    platform::PropertyListWriting xml = platform::PropertyList::write(sampleDocument("xml"),
                                                                      platform::PropertyList::Format::XML);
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
    // A null title cannot be written as a property list, so the update and the add both fail and
    // log one line each. The stored Nyheter document stays, and Sport stays absent.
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

TEST_F(CacheTest, APagesResourcesAreStoredBesideItAndThePagePointsAtThem) {
    // Three resources are served on two hosts; the second image is not served, and the third img
    // has an empty src.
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
    // Each fetched resource's src or href becomes the id, a slash and its file name
    // ("7/site.css"), for root-relative and absolute links alike. The unreachable image and the
    // empty src are left as they were.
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
    // The files are stored in the documents folder under the id, named by the last part of their
    // path.
    const std::string folder = home.documentsDirectory() + "/7";
    EXPECT_EQ(FileManager::contentsOfDirectory(folder), (std::vector<std::string>{"a.jpg", "app.js", "site.css"}));
    EXPECT_EQ(FileManager::contentsAtPath(folder + "/site.css"),
              Data(std::string_view("body { color: red }").begin(), std::string_view("body { color: red }").end()));

    // Stored files are not fetched again.
    server->clearRequests();
    // A new instance given the same page and id must produce the same text, and its only requests
    // may be for the image that was never stored.
    EXPECT_EQ(makeCache()->findImagesScriptsAndCssFilesInHTML(page, 7), rewritten);
    for (const newsroom::Request& request : server->requests()) {
        EXPECT_EQ(request.path, "/missing.png");
    }
}

}  // namespace
