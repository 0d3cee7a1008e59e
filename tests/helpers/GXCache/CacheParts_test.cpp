// The parts the content cache is made of, each on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpers/GXCache/CacheFiles.h"
#include "helpers/GXCache/CacheTable.h"
#include "helpers/GXCache/GXDatabase.h"
#include "helpers/GXCache/ImageFolder.h"
#include "helpers/GXCache/ServerTimestamp.h"
#include "helpers/GXCache/StoredDocuments.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Image.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

using platform::Array;
using platform::Clock;
using platform::Date;
using platform::FileManager;
using platform::Value;

namespace {

constexpr double partsStartTime = 1335866400;  // 2012-05-01 10:00:00 UTC

// A feed name that matches one of the cache's own folder names, or that looks like a page number,
// is changed before it is used as a folder. The match is case-sensitive, so "Cache" is kept.
TEST(CacheFilesTest, FeedNamesNeverTakeTheCachesOwnFolderNames) {
    TemporaryHome home;
    struct Case {
        std::string name;
        bool reserved;
    };
    for (const Case& c : {Case{"cache", true}, Case{"7", true}, Case{"-12", true}, Case{"unsafe-name-1", true},
                          Case{"favourites.sqlite", true}, Case{"Cache", false}, Case{"7 dager", false},
                          Case{"-", false}, Case{"Nyheter", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CacheFiles::isReservedFolderName(c.name), c.reserved);
        // safeFolderName returns the name unchanged exactly when it is not reserved.
        EXPECT_EQ(CacheFiles::safeFolderName(c.name) == c.name, !c.reserved);
        // Inside a folder of its own a file keeps the name.
        EXPECT_EQ(CacheFiles::safeFileName(c.name), c.name);
    }
    // A page folder is named by its number alone, which is why a feed named "7" must not get the
    // folder "7".
    EXPECT_EQ(CacheFiles::pageFolderPath(7), home.documentsDirectory() + "/7");
    EXPECT_NE(ImageFolder("7").path(), CacheFiles::pageFolderPath(7));
    EXPECT_NE(ImageFolder("cache").path(), home.documentsDirectory() + "/" + CacheFiles::cacheFolderName);
}

class CacheTableTest : public ::testing::Test {
protected:
    // Opening copies the packaged cache database into the temporary home. The fixture cannot go on
    // without it.
    void SetUp() override { ASSERT_TRUE(db.open()); }

    TemporaryHome home;
    TestEnvironment environment{partsStartTime};  // after the home: it ends while the home is there
    GXDatabase db{"cache.sqlite"};
    // The layer is a dictionary that StoredDocuments fills with what it has read, under keys that
    // end in "_data".
    Value layer = Value::dictionary();
    CacheTable table{&db, false};
    StoredDocuments documents{table, layer};
};

TEST_F(CacheTableTest, AWorkTheFileRefusesAtCommitIsRolledBack) {
    ASSERT_TRUE(documents.write(Value::array({"a"}), "Gammel", false));
    GXDatabase reader("cache.sqlite");
    ASSERT_TRUE(reader.open());
    // The reader's open transaction, once it has selected, holds a lock that stops the other
    // connection from committing.
    ASSERT_TRUE(reader.queryWithSql("BEGIN", {}));
    ASSERT_NE(reader.queryWithSql("SELECT count(*) FROM xmlobject"), GXDatabase::noResult);

    // With a wait of only 20 ms the commit gives up quickly. The document was written at the start
    // time and the clock is now 10 seconds past it, so it falls before the cutoff of start + 5 and
    // is due to be removed.
    db.setBusyTimeout(20);
    Clock::advance(10);
    // nullopt stands for failure. It is distinct from an empty list, which means nothing was old
    // enough to remove.
    EXPECT_EQ(documents.removeWrittenBefore(partsStartTime + 5), std::nullopt);
    EXPECT_FALSE(db.inTransaction()) << "the refused transaction is not left open";
    EXPECT_TRUE(documents.hasData("Gammel"));

    ASSERT_TRUE(reader.queryWithSql("COMMIT", {}));
    // Once the lock is released the same call removes "Gammel". A second call finds nothing left
    // and gives an empty list.
    EXPECT_EQ(documents.removeWrittenBefore(partsStartTime + 5), (std::vector<std::string>{"Gammel"}));
    EXPECT_EQ(documents.removeWrittenBefore(partsStartTime + 5), std::vector<std::string>{});
    EXPECT_EQ(table.rows("SELECT id FROM xmlobject"), Array());
}

TEST_F(CacheTableTest, DocumentsKeepWhatTheyReadInTheLayer) {
    ASSERT_TRUE(documents.write(Value::array({"a"}), "Nyheter", false));
    EXPECT_FALSE(documents.hasData("Sport"));
    ASSERT_TRUE(documents.hasData("Nyheter"));
    // hasData keeps the row it found in the layer under "Nyheter_data".
    EXPECT_TRUE(layer.has("Nyheter_data"));
    Clock::advance(301);
    EXPECT_TRUE(documents.isTooOld(300, "Nyheter"));
    // The stored time is the write time in seconds since the epoch, not the age: it is still the
    // start time after 301 seconds have passed.
    EXPECT_EQ(documents.storedSeconds("Nyheter"), static_cast<std::int64_t>(partsStartTime));

    // A write through the same part does not refresh what it read.
    ASSERT_TRUE(documents.write(Value::array({"b"}), "Nyheter", true));
    // The value comes from the layer filled by hasData, so it still shows the first write.
    EXPECT_EQ(documents.value("object", "Nyheter"), Value::array({"a"}));
}

TEST(ServerTimestampTest, WithoutAnAddressTheTimeIsUnknown) {
    EXPECT_EQ(ServerTimestamp::secondsSince1970(""), ServerTimestamp::unknownServerTime);
}

TEST(ImageFolderTest, AFolderCleansByAgeThenByCount) {
    TemporaryHome home;
    // Image times come from the test clock. Four images are added 100 seconds apart, so when
    // cleaning starts at start + 400 their ages are 400, 300, 200 and 100.
    Clock::setNow(Date(partsStartTime));
    ImageFolder folder("Nyheter");
    auto picture = std::make_shared<platform::Image>(2, 2, std::vector<std::uint8_t>(16, 90));
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
        ASSERT_TRUE(folder.addImage(picture, name));
        Clock::advance(100);
    }
    // The first argument is the number of images to keep and the second the maximum age in
    // seconds; 400 and 300 are both over 250.
    folder.clean(2, 250);  // a and b are too old
    EXPECT_FALSE(folder.fileExists("a.png"));
    EXPECT_FALSE(folder.fileExists("b.png"));
    EXPECT_TRUE(folder.fileExists("c.png"));
    // The age limit removes nothing here, so the count limit of one drops the older of the two
    // that are left.
    folder.clean(1, 1000);  // c is the oldest of two
    EXPECT_FALSE(folder.fileExists("c.png"));
    EXPECT_TRUE(folder.fileExists("d.png"));
    // The clock goes back to system time so that later tests are not affected.
    Clock::useSystemTime();
}

}  // namespace
