/*
 * Tests how Cache writes the pictures of a list's items into that list's folder under Documents,
 * and records each item's file name in the stored copy while leaving the caller's items unchanged.
 * It reads the pictures back with a placeholder where needed and cleans a folder first by age and
 * then by count. placeFile backdates each file relative to imagesStartTime, the time the test
 * environment's clock starts at, so a file's age in seconds is set exactly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cacheModule/Cache.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

using platform::Clock;
using platform::Data;
using platform::Date;
using platform::FileManager;
using platform::Image;
using platform::Value;

namespace {

constexpr double imagesStartTime = 1335866400;  // 2012-05-01 10:00:00 UTC

// A 2×2 RGBA picture: 16 bytes, all of the given shade.
std::shared_ptr<Image> picture(std::uint8_t shade) {
    return std::make_shared<Image>(2, 2, std::vector<std::uint8_t>(16, shade));
}

// An empty address leaves out the "image" key entirely.
Value item(const std::string& image) {
    Value entry{{"title", "Sak"}};
    if (!image.empty()) {
        entry.set("image", image);
    }
    return entry;
}

// True only when the data is at least as long as the prefix and begins with it.
bool startsWith(const Data& bytes, std::initializer_list<std::uint8_t> start) {
    return bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin());
}

class CacheImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache = Cache::create();
        ASSERT_TRUE(cache);
    }

    std::string folder(const std::string& name) const { return home.documentsDirectory() + "/" + name; }

    // Creates the parent folder, writes the bytes, then sets the modification time to
    // imagesStartTime minus age, so the file is that many seconds old.
    void placeFile(const std::string& path, double age, std::string_view bytes = "bytes") {
        FileManager::createDirectory(path.substr(0, path.rfind('/')));
        ASSERT_TRUE(FileManager::writeAtomically(path, bytes));
        ASSERT_TRUE(FileManager::setModificationDate(path, Date(imagesStartTime - age)));
    }

    std::vector<std::string> filesIn(const std::string& name) const {
        return FileManager::contentsOfDirectory(folder(name));
    }

    TemporaryHome home;
    TestEnvironment environment{imagesStartTime};  // after the home: it ends while the home is there
    std::shared_ptr<Cache> cache;
};

TEST_F(CacheImagesTest, StoresEachItemsFileNameAndWritesOnlyKnownExtensions) {
    Value items = Value::array({
        item("http://static.vela.test/bilder/a_122x90.jpg"),
        item("http://static.vela.test/b.png"),
        item("http://static.vela.test/c.JPG"),
        item("http://static.vela.test/d.b.jpg"),
        item("http://static.vela.test/e.gif"),
        item("http://static.vela.test/f.jpeg\n"),
        item("http://static.vela.test/g.webp"),
        item(""),
        item("http://static.vela.test/bilder/"),
    });
    GXContentCache::Images images;
    for (std::size_t index = 0; index < items.count(); ++index) {
        images.push_back(picture(static_cast<std::uint8_t>(index * 20)));
    }
    ASSERT_TRUE(cache->addToCacheWithArray(items, "Nyheter", images));

    EXPECT_EQ(filesIn("Nyheter"), (std::vector<std::string>{"a_122x90.jpg", "b.png", "e.gif", "f.jpeg"}));
    auto bytesOf = [&](const std::string& name) {
        return FileManager::contentsAtPath(folder("Nyheter/" + name)).value_or(Data());
    };
    EXPECT_TRUE(startsWith(bytesOf("a_122x90.jpg"), {0xFF, 0xD8}));
    // The gif file is expected to hold JPEG bytes, while png is written as PNG.
    EXPECT_TRUE(startsWith(bytesOf("e.gif"), {0xFF, 0xD8}));  // written as JPEG
    EXPECT_TRUE(startsWith(bytesOf("b.png"), {0x89, 'P', 'N', 'G'}));

    auto reader = Cache::create();
    ASSERT_TRUE(reader->hasDataWithString("Nyheter"));
    Value stored = reader->getValue("object", "Nyheter");
    std::vector<std::string> filenames;
    for (const Value& entry : stored.arrayRef()) {
        filenames.push_back(entry["filename"].string());
        EXPECT_TRUE(entry.has("filename"));
    }
    EXPECT_EQ(filenames, (std::vector<std::string>{"a_122x90.jpg", "b.png", "c.JPG", "d.b.jpg", "e.gif", "f.jpeg",
                                                   "g.webp", "", ""}));
}

// The file names are added for the stored copy only: the caller's items come
// back as they were, whether they were handed over to be changed in place or
// as a constant, and an item's own "filename" is stored over but kept.
TEST_F(CacheImagesTest, TheCallersItemsKeepTheirKeys) {
    Value own = item("http://static.vela.test/own.jpg");
    own.set("filename", "earlier.jpg");
    // The third item is a plain string: it is stored unchanged and gets no filename (a null
    // value). The item with its own "filename" is stored with "own.jpg" in its place.
    const Value items = Value::array({item("http://static.vela.test/bilder/a.jpg"), own, Value("no story"), item("")});
    const Value expectedFileNames = Value::array({"a.jpg", "own.jpg", Value(), ""});
    for (bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace);
        Value handed = items;
        if (inPlace) {
            ASSERT_TRUE(cache->addToCacheWithArray(handed, "Nyheter", {}));
            ASSERT_TRUE(cache->updateCacheWithArray(handed, "Nyheter", {}));
        } else {
            const Value& constant = handed;
            ASSERT_TRUE(cache->addToCacheWithArray(constant, "Nyheter", {}));
            ASSERT_TRUE(cache->updateCacheWithArray(constant, "Nyheter", {}));
        }
        EXPECT_EQ(handed, items);

        auto reader = Cache::create();
        ASSERT_TRUE(reader->hasDataWithString("Nyheter"));
        Value stored = reader->getValue("object", "Nyheter");
        ASSERT_EQ(stored.count(), items.count());
        for (std::size_t index = 0; index < items.count(); ++index) {
            EXPECT_EQ(stored[index]["filename"], expectedFileNames[index]) << index;
        }
        EXPECT_EQ(stored[2], Value("no story"));
        // Deleting between rounds makes the next round's add an insert again.
        cache->deleteObject("Nyheter");
    }
}

// An insert clears files already in the folder before writing its own.
TEST_F(CacheImagesTest, AnInsertStartsTheFolderAfresh) {
    placeFile(folder("Sport/old.jpg"), 0);
    ASSERT_TRUE(cache->addToCacheWithArray(Value::array({item("http://x.test/new.jpg")}), "Sport", {picture(1)}));
    EXPECT_EQ(filesIn("Sport"), std::vector<std::string>{"new.jpg"});
}

// An update overwrites a file of the same name and drops other files older than 60 s. recent.jpg,
// exactly 60 s old, stays, while leftover.jpg at 61 s goes.
TEST_F(CacheImagesTest, AnUpdateOverwritesItsFilesAndDropsLeftoversOfEarlierVersions) {
    placeFile(folder("Sport/kept.jpg"), 0, "old bytes");
    placeFile(folder("Sport/recent.jpg"), 60);
    placeFile(folder("Sport/leftover.jpg"), 61);
    ASSERT_TRUE(cache->updateCacheWithArray(Value::array({item("http://x.test/kept.jpg")}), "Sport", {picture(1)}));
    EXPECT_EQ(filesIn("Sport"), (std::vector<std::string>{"kept.jpg", "recent.jpg"}));
    EXPECT_TRUE(startsWith(FileManager::contentsAtPath(folder("Sport/kept.jpg")).value(), {0xFF, 0xD8}));
}

// The null value makes the list fail to store, and no folder is created, so pictures are written
// only after the list itself is stored.
TEST_F(CacheImagesTest, AFailedWriteOfTheDocumentWritesNoImages) {
    Value broken = Value::array({Value{{"image", "http://x.test/a.jpg"}, {"bad", Value::null()}}});
    platform::LogCapture log;
    EXPECT_FALSE(cache->addToCacheWithArray(broken, "Sport", {picture(1)}));
    EXPECT_FALSE(FileManager::fileExists(folder("Sport")));
}

// The answer is true for any new name with an extension, yet only lowercase .jpg and .png are
// written. That is why clip.webp and Clip.JPG answer true but leave no file. An existing name
// answers false and keeps its file; a missing folder is created.
TEST_F(CacheImagesTest, AddImageWritesOnlyNewFilesWithAKnownExtension) {
    placeFile(folder("Video/taken.jpg"), 0);
    struct Case {
        std::string filename;
        bool answer;
        bool written;
    };
    for (const Case& c : {Case{"", false, false}, Case{"noextension", false, false}, Case{"taken.jpg", false, true},
                          Case{"clip.webp", true, false}, Case{"clip.jpg", true, true}, Case{"clip.png", true, true},
                          Case{"Clip.JPG", true, false}}) {
        SCOPED_TRACE(c.filename);
        EXPECT_EQ(cache->addImage(picture(3), c.filename, "Video"), c.answer);
        EXPECT_EQ(cache->fileExists(c.filename, "Video"), c.written);
    }
    EXPECT_TRUE(cache->addImage(picture(3), "a.jpg", "New folder"));
    EXPECT_TRUE(FileManager::fileExists(folder("New folder/a.jpg")));
}

// Every item gets an entry. A missing file, a file that is not a picture, an item without
// "filename" and an unknown folder all give the same placeholder object. images() returns the last
// result.
TEST_F(CacheImagesTest, GetImagesGivesTheStoredFileOrThePlaceholderForEveryItem) {
    ASSERT_TRUE(cache->addImage(picture(200), "two.png", "Nyheter"));
    placeFile(folder("Nyheter/three.jpg"), 0, "not a picture");
    Value items = Value::array({Value{{"filename", "one.jpg"}}, Value{{"filename", "two.png"}},
                                Value{{"filename", "three.jpg"}}, Value{{"title", "no file"}}});

    GXContentCache::Images images = cache->getImages("Nyheter", items);
    ASSERT_EQ(images.size(), 4u);
    auto placeholder = Image::named("placeholder_morvik_480x306.png");
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(images[0], placeholder);
    ASSERT_TRUE(images[1]);
    EXPECT_EQ(images[1]->pixelWidth(), 2);
    EXPECT_EQ(images[1]->rgba()[0], 200);
    EXPECT_EQ(images[2], placeholder);
    EXPECT_EQ(images[3], placeholder);
    EXPECT_EQ(cache->images(), images);

    EXPECT_EQ(cache->getImages("Nowhere", Value::array({Value{{"filename", "x.jpg"}}})),
              GXContentCache::Images{placeholder});
}

// When a folder holds no more files than the limit, nothing goes, however old. Otherwise files
// older than a week are removed first, then the oldest until the count fits; equal times keep the
// later names. maxImages() reports the limit passed, 0 included.
TEST_F(CacheImagesTest, CleanImagesRemovesOldFilesThenTheOldestBeyondTheLimit) {
    const double week = 604800;  // maxAgeImages of the package
    struct Case {
        const char* what;
        std::vector<double> ages;  // file i is named "<i>.jpg"
        int limit;                 // 0: the package's maximumImages (200)
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"under the limit, even old files stay", {week + 5, 1}, 2, {"0.jpg", "1.jpg"}},
        {"the age pass", {week + 1, week - 1, 10}, 2, {"1.jpg", "2.jpg"}},
        {"the package's limit", {week + 1, week - 1, 10}, 0, {"0.jpg", "1.jpg", "2.jpg"}},
        {"then the oldest", {30, 10, 20, 40}, 2, {"1.jpg", "2.jpg"}},
        {"equal times go by name", {5, 5, 5}, 1, {"2.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder.
        FileManager::removeItem(folder("Blogg"));
        for (std::size_t index = 0; index < c.ages.size(); ++index) {
            placeFile(folder("Blogg/" + std::to_string(index) + ".jpg"), c.ages[index]);
        }
        auto fresh = Cache::create();
        fresh->cleanImages("Blogg", c.limit);
        EXPECT_EQ(filesIn("Blogg"), c.kept);
        EXPECT_EQ(fresh->maxImages(), c.limit);
    }
}

// Five files aged 100 to 96 s, with a limit of 4, lose 0.jpg. After 9.jpg is added, the call
// without a limit still uses 4 and drops the next oldest, 1.jpg.
TEST_F(CacheImagesTest, TheLimitSetOnceStaysForLaterCleanUps) {
    for (int index = 0; index < 5; ++index) {
        placeFile(folder("Video/" + std::to_string(index) + ".jpg"), 100 - index);
    }
    cache->cleanImages("Video", 4);
    EXPECT_EQ(filesIn("Video").size(), 4u);
    placeFile(folder("Video/9.jpg"), 0);
    cache->cleanImages("Video");
    EXPECT_EQ(filesIn("Video"), (std::vector<std::string>{"2.jpg", "3.jpg", "4.jpg", "9.jpg"}));
}

// The Cache is made while the bundle points at a package without maximumImages, and keeps that
// setting after the bundle is restored. Of 300 files, only the one past a week goes; no count pass
// runs.
TEST_F(CacheImagesTest, WithoutAnyLimitOnlyTheAgePassRuns) {
    Value defines = cache->defines();
    defines.remove("maximumImages");
    std::string package = home.path() + "/package";
    FileManager::createDirectory(package);
    platform::PropertyList::writeFile(defines, package + "/cache.plist", platform::PropertyList::Format::XML);
    platform::Bundle::setMainBundlePath(package);
    auto unlimited = Cache::create();
    platform::Bundle::useDefaultMainBundle();
    ASSERT_TRUE(unlimited);

    for (int index = 0; index < 300; ++index) {
        placeFile(folder("Blogg/" + std::to_string(index) + ".jpg"), index == 7 ? 604801 : index);
    }
    unlimited->cleanImages("Blogg");
    EXPECT_EQ(filesIn("Blogg").size(), 299u);
    EXPECT_FALSE(FileManager::fileExists(folder("Blogg/7.jpg")));
}

// The list "../x" writes inside its mapped folder, never to <home>/x. Cleaning ".." or "" with a
// limit of 1 touches neither the database file nor that folder.
TEST_F(CacheImagesTest, ImagesOfAnOddNameStayInsideTheDocumentsFolder) {
    const std::string outside = home.path() + "/x";
    ASSERT_TRUE(cache->addToCacheWithArray(Value::array({item("http://x.test/a.jpg")}), "../x", {picture(1)}));
    EXPECT_FALSE(FileManager::fileExists(outside));
    std::string inside = Cache::folderPathForName("../x");
    EXPECT_TRUE(FileManager::fileExists(inside + "/a.jpg"));
    EXPECT_TRUE(cache->fileExists("a.jpg", "../x"));
    EXPECT_EQ(cache->getImages("../x", Value::array({Value{{"filename", "a.jpg"}}}))[0]->pixelWidth(), 2);

    EXPECT_TRUE(cache->addImage(picture(1), "b.jpg", "../x"));
    EXPECT_FALSE(FileManager::fileExists(outside));
    cache->cleanImages("..", 1);
    cache->cleanImages("", 1);
    EXPECT_TRUE(FileManager::fileExists(home.documentsDirectory() + "/cache.sqlite"));
    EXPECT_TRUE(FileManager::fileExists(inside + "/b.jpg"));

    // A file name is one name too: "Sport/.." would be the documents folder.
    FileManager::createDirectory(folder("Sport"));
    // File names with a slash or dot meaning are refused, so these checks report false even though
    // the folder exists.
    EXPECT_FALSE(cache->fileExists("..", "Sport"));
    EXPECT_FALSE(cache->fileExists(".", "Sport"));
}

}  // namespace
