// The content cache against bare SQLite, the freshness check, and the two
// clean-ups at the sizes a long-used installation reaches.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/PropertyList.h"

using platform::Data;
using platform::FileManager;
using platform::Value;

namespace {

// One temporary home for the whole run, removed at exit.
const std::string& benchHome() {
    static const std::string path = [] {
        std::string pattern = "/tmp/vela-bench-cache-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        platform::Home::setPath(pattern);
        static std::string removed = pattern;
        std::atexit([] { FileManager::removeItem(removed); });
        return pattern;
    }();
    return path;
}

Value feedDocument(int items) {
    Value document = Value::array();
    for (int index = 0; index < items; ++index) {
        std::string number = std::to_string(index);
        document.append(Value{
            {"title", "Ferja innstilt på grunn av uvær, sak " + number},
            {"link", "http://m.vela.test/nyheter/ferja-innstilt-" + number + ".html"},
            {"description",
             "Ferjesambandet er innstilt resten av dagen. Vegvesenet ber "
             "reisende følge med på trafikkmeldingene."},
            {"pubDate", "Tue, 01 May 2012 10:00:00 +0200"},
            {"image", "http://static.vela.test/bilder/" + number + "_122x90.jpg"},
            {"filename", number + "_122x90.jpg"},
            {"id", index},
        });
    }
    return document;
}

// A plain connection to the cache database, for the bare comparisons and for
// setting up rows quickly.
class RawDatabase {
public:
    RawDatabase() {
        std::string path = platform::Home::documentsDirectory() + "/cache.sqlite";
        if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::abort();
        }
        sqlite3_busy_timeout(_db, 5000);
    }
    ~RawDatabase() { sqlite3_close(_db); }

    void run(const std::string& sql) { sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr); }
    sqlite3* handle() const { return _db; }

    void insertPages(int first, int count, long long seconds) {
        run("BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(_db,
                           "INSERT INTO html(name, html, timestamp, secondsSinceEpoch, pageId) "
                           "VALUES('side', x'62706C697374', '2012-05-01 10:00:00 +0000', ?, ?)",
                           -1, &insert, nullptr);
        for (int page = first; page < first + count; ++page) {
            sqlite3_bind_int64(insert, 1, seconds);
            sqlite3_bind_int(insert, 2, page);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        run("COMMIT");
    }

private:
    sqlite3* _db = nullptr;
};

long long nowSeconds() { return static_cast<long long>(platform::Clock::now().timeIntervalSince1970()); }

void BM_CacheWriteAndReadBack5000Items(benchmark::State& state) {
    benchHome();
    Value document = feedDocument(benchSize(5000));
    auto writer = Cache::create();
    for (auto _ : state) {
        writer->addToCacheWithArray(document, "Nyheter");
        auto reader = Cache::create();
        reader->hasDataWithString("Nyheter");
        benchmark::DoNotOptimize(reader->getValue("object", "Nyheter"));
        state.PauseTiming();
        writer->deleteObject("Nyheter");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CacheWriteAndReadBack5000Items)->Unit(benchmark::kMillisecond);

// Where the cache's time goes: the document to and from its binary property list.
void BM_PropertyListRoundTrip5000Items(benchmark::State& state) {
    Value document = feedDocument(benchSize(5000));
    for (auto _ : state) {
        Data bytes = platform::PropertyList::write(document, platform::PropertyList::Format::Binary).bytes;
        benchmark::DoNotOptimize(platform::PropertyList::read(bytes));
    }
}
BENCHMARK(BM_PropertyListRoundTrip5000Items)->Unit(benchmark::kMillisecond);

// The two halves of the round trip on their own.
void BM_PropertyListWrite5000Items(benchmark::State& state) {
    Value document = feedDocument(benchSize(5000));
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::PropertyList::write(document, platform::PropertyList::Format::Binary));
    }
}
BENCHMARK(BM_PropertyListWrite5000Items)->Unit(benchmark::kMillisecond);

void BM_PropertyListRead5000Items(benchmark::State& state) {
    Data bytes =
        platform::PropertyList::write(feedDocument(benchSize(5000)), platform::PropertyList::Format::Binary).bytes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::PropertyList::read(bytes));
    }
}
BENCHMARK(BM_PropertyListRead5000Items)->Unit(benchmark::kMillisecond);

// The least any reader of the document spends: the same Values made by
// copying the document (every text and container allocated and filled) and
// freed again, with no bytes to decode. Beside the round trip above it shows
// how much of reading is decoding and how much is making the Values.
void BM_DocumentCopy5000Items(benchmark::State& state) {
    Value document = feedDocument(benchSize(5000));
    for (auto _ : state) {
        Value copy = document;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_DocumentCopy5000Items)->Unit(benchmark::kMillisecond);

// The same bytes stored and read with one prepared INSERT and one SELECT.
void BM_BareSQLiteWriteAndReadBack5000Items(benchmark::State& state) {
    benchHome();
    Cache::create();  // places the database
    Data bytes =
        platform::PropertyList::write(feedDocument(benchSize(5000)), platform::PropertyList::Format::Binary).bytes;
    RawDatabase raw;
    for (auto _ : state) {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw.handle(),
                           "INSERT INTO xmlobject(name, object, timestamp, secondsSinceEpoch) "
                           "VALUES('Nyheter', ?, '2012-05-01 10:00:00 +0000', 1335866400)",
                           -1, &insert, nullptr);
        sqlite3_bind_blob64(insert, 1, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_finalize(insert);

        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(raw.handle(), "SELECT object FROM xmlobject WHERE name='Nyheter'", -1, &select, nullptr);
        sqlite3_step(select);
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(select, 0));
        Data read(blob, blob + sqlite3_column_bytes(select, 0));
        benchmark::DoNotOptimize(read);
        sqlite3_finalize(select);

        state.PauseTiming();
        raw.run("DELETE FROM xmlobject");
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_BareSQLiteWriteAndReadBack5000Items)->Unit(benchmark::kMillisecond);

double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The two above in every iteration, one after the other, so that other work
// on the machine weighs on both alike: "ratio" is the cache's processor time
// over bare SQLite's, "wall" the same for elapsed time (which counts the
// waits for the disk that the processor time leaves out).
void BM_CacheAgainstBareSQLite5000Items(benchmark::State& state) {
    benchHome();
    Value document = feedDocument(benchSize(5000));
    auto writer = Cache::create();
    Data bytes = platform::PropertyList::write(document, platform::PropertyList::Format::Binary).bytes;
    RawDatabase raw;
    double ours = 0, bare = 0, oursWall = 0, bareWall = 0;
    for (auto _ : state) {
        double start = processorSeconds(), startWall = wallSeconds();
        {
            writer->addToCacheWithArray(document, "Nyheter");
            auto reader = Cache::create();
            reader->hasDataWithString("Nyheter");
            benchmark::DoNotOptimize(reader->getValue("object", "Nyheter"));
        }
        double middle = processorSeconds(), middleWall = wallSeconds();
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw.handle(),
                           "INSERT INTO xmlobject(name, object, timestamp, secondsSinceEpoch) "
                           "VALUES('Bare', ?, '2012-05-01 10:00:00 +0000', 1335866400)",
                           -1, &insert, nullptr);
        sqlite3_bind_blob64(insert, 1, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(raw.handle(), "SELECT object FROM xmlobject WHERE name='Bare'", -1, &select, nullptr);
        sqlite3_step(select);
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(select, 0));
        Data read(blob, blob + sqlite3_column_bytes(select, 0));
        benchmark::DoNotOptimize(read);
        sqlite3_finalize(select);
        double end = processorSeconds(), endWall = wallSeconds();
        ours += middle - start;
        bare += end - middle;
        oursWall += middleWall - startWall;
        bareWall += endWall - middleWall;
        state.PauseTiming();
        writer->deleteObject("Nyheter");
        raw.run("DELETE FROM xmlobject WHERE name='Bare'");
        state.ResumeTiming();
    }
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
    state.counters["wall"] = bareWall > 0 ? oursWall / bareWall : 0;
}
BENCHMARK(BM_CacheAgainstBareSQLite5000Items)->Unit(benchmark::kMillisecond);

// A screen's check of a stored copy that is still young: a new cache, the
// row, its age. No network.
void BM_FreshnessDecision(benchmark::State& state) {
    benchHome();
    int items = static_cast<int>(state.range(0));
    auto writer = Cache::create();
    writer->deleteObject("Nyheter");
    writer->addToCacheWithArray(feedDocument(items), "Nyheter");
    for (auto _ : state) {
        auto cache = Cache::withString("http://www.vela.test/rss/nyheter.xml");
        bool useStored = cache->hasDataWithString("Nyheter") && !cache->isTooOld(300, "Nyheter");
        benchmark::DoNotOptimize(useStored);
    }
    writer->deleteObject("Nyheter");
}
BENCHMARK(BM_FreshnessDecision)->Arg(20)->Arg(benchSize(5000))->Unit(benchmark::kMicrosecond);

// Files written long ago: on the disk, not just in the page cache (deleting a
// file that was synced a moment ago costs far more than deleting an old one).
void placeImages(const std::string& folder, int first, int count) {
    FileManager::createDirectory(folder);
    for (int index = first; index < first + count; ++index) {
        std::string path = folder + "/" + std::to_string(index) + "_122x90.jpg";
        std::ofstream(path) << "jpeg";
        FileManager::setModificationDate(path, platform::Date(1.0e9 + index));
    }
    ::sync();
}

// 10,000 young files and a limit of 9,999: every file is listed and dated,
// and the oldest one goes.
void BM_CleanImages10000Files(benchmark::State& state) {
    benchHome();
    std::string folder = Cache::folderPathForName("Video");
    FileManager::removeItem(folder);
    platform::Clock::setNow(platform::Date(1.0e9 + 20000));
    const int files = benchSize(10000);
    placeImages(folder, 0, files);
    auto cache = Cache::create();
    int next = files;
    for (auto _ : state) {
        cache->cleanImages("Video", files - 1);
        state.PauseTiming();
        placeImages(folder, next++, 1);
        state.ResumeTiming();
    }
    platform::Clock::useSystemTime();
    FileManager::removeItem(folder);
}
BENCHMARK(BM_CleanImages10000Files)->Unit(benchmark::kMillisecond);

// 10,000 young files brought down to the package's limit of 200.
void BM_CleanImages10000FilesTo200(benchmark::State& state) {
    benchHome();
    std::string folder = Cache::folderPathForName("Video");
    platform::Clock::setNow(platform::Date(1.0e9 + 20000));
    auto cache = Cache::create();
    for (auto _ : state) {
        state.PauseTiming();
        FileManager::removeItem(folder);
        placeImages(folder, 0, benchSize(10000));
        state.ResumeTiming();
        cache->cleanImages("Video");
    }
    platform::Clock::useSystemTime();
    FileManager::removeItem(folder);
}
BENCHMARK(BM_CleanImages10000FilesTo200)->Iterations(3)->Unit(benchmark::kMillisecond);

// 100,000 young pages and the package's limit of 50: each clean-up removes
// the 50 pages beyond the newest 50, which are then put back.
void BM_CleanPages100000(benchmark::State& state) {
    benchHome();
    auto cache = Cache::create();
    RawDatabase raw;
    raw.run("DELETE FROM html");
    long long now = nowSeconds();
    const int pages = benchSize(100000);
    raw.insertPages(1, pages, now - 1000);
    int next = pages + 1;
    for (auto _ : state) {
        cache->cleanCacheWithType("html");
        state.PauseTiming();
        raw.insertPages(next, 50, now - 2000);
        next += 50;
        state.ResumeTiming();
    }
    raw.run("DELETE FROM html");
}
BENCHMARK(BM_CleanPages100000)->Unit(benchmark::kMillisecond);

}  // namespace
