// A list's loader stores what it read through a Cache of its own on the
// list's serial queue, while the main thread reads that list and its images
// through another Cache. Every read sees one whole stored list, and every
// write of the loader lands. Run under ThreadSanitizer (scripts/tsan) this
// also shows that the two threads share no unguarded state.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cacheModule/Cache.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"

using platform::OperationQueue;
using platform::RunLoop;
using platform::Value;

namespace {

constexpr double startTime = 1335866400;  // 2012-05-01 10:00:00 UTC
constexpr int generations = 12;
constexpr int itemsPerList = 4;
const std::string listTitle = "Nyheter";

// Every item of a generation names it, so a mix of two writes shows.
Value listOf(int generation) {
    Value items = Value::array();
    for (int index = 0; index < itemsPerList; ++index) {
        items.append(Value{{"title", "Sak " + std::to_string(index)},
                           {"generation", generation},
                           {"image", "http://static.vela.test/bilder/" + std::to_string(generation) + "_" +
                                         std::to_string(index) + ".jpg"}});
    }
    return items;
}

// The generation a stored list holds, or -1 when it is not one whole list.
int generationOf(const Value& items) {
    if (!items.isArray() || items.count() != itemsPerList) {
        return -1;
    }
    std::int64_t generation = items.arrayRef()[0]["generation"].integer();
    for (const Value& item : items.arrayRef()) {
        if (item["generation"].integer() != generation || !item.has("filename")) {
            return -1;
        }
    }
    return static_cast<int>(generation);
}

// What ArticleListLoader does on the list's queue with what it read.
int storeList(int generation) {
    auto cache = Cache::withString({});
    if (!cache) {
        return -1;
    }
    cache->cleanImages(listTitle);
    Value items = listOf(generation);
    GXContentCache::Images images;
    for (int index = 0; index < itemsPerList; ++index) {
        images.push_back(std::make_shared<platform::Image>(
            2, 2, std::vector<std::uint8_t>(16, static_cast<std::uint8_t>(generation * 10 + index))));
    }
    bool stored = cache->hasDataWithString(listTitle) ? cache->updateCacheWithArray(items, listTitle, images)
                                                      : cache->addToCacheWithArray(items, listTitle, images);
    cache->cleanCacheWithType("xmlobject");
    return stored ? generation : -1;
}

class CacheFromTwoThreadsTest : public ::testing::Test {
protected:
    TemporaryHome home;
    TestEnvironment environment{startTime};
};

}  // namespace

TEST_F(CacheFromTwoThreadsTest, AListsQueueWritesWhileTheMainThreadReads) {
    std::vector<int> stored;
    {
        OperationQueue listQueue;
        for (int generation = 1; generation <= generations; ++generation) {
            listQueue.addOperation([generation] { return storeList(generation); },
                                   [&stored](int done) { stored.push_back(done); });
        }

        // The main thread reads the list, as the list screen does, until the
        // queue has handed back every write.
        int reads = 0;
        int lastSeen = 0;
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                auto reader = Cache::create();
                if (reader && reader->hasDataWithString(listTitle)) {
                    Value items = reader->getValue("object", listTitle);
                    int seen = generationOf(items);
                    EXPECT_NE(seen, -1) << "a read saw a list that is not one whole write";
                    EXPECT_GE(seen, lastSeen) << "a read went back to an older list";
                    lastSeen = std::max(lastSeen, seen);
                    EXPECT_EQ(reader->getImages(listTitle, items).size(), static_cast<std::size_t>(itemsPerList));
                    ++reads;
                }
                return static_cast<int>(stored.size()) == generations;
            },
            600))
            << "the queue did not hand back every write";
        RecordProperty("readsWhileWriting", reads);
    }

    std::vector<int> expected;
    for (int generation = 1; generation <= generations; ++generation) {
        expected.push_back(generation);
    }
    EXPECT_EQ(stored, expected) << "each write lands, in order";
    auto reader = Cache::create();
    ASSERT_TRUE(reader && reader->hasDataWithString(listTitle));
    Value items = reader->getValue("object", listTitle);
    EXPECT_EQ(generationOf(items), generations);
    auto images = reader->getImages(listTitle, items);
    ASSERT_EQ(images.size(), static_cast<std::size_t>(itemsPerList));
    for (const auto& image : images) {
        EXPECT_TRUE(image);
    }
}
