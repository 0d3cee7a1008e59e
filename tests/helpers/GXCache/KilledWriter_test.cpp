// A process killed while it writes the reader's data leaves each store
// holding either what it held before that write or what the write put there:
// never a mix, never an empty file, and the next launch reads and writes them.
//
// A child process writes the user defaults, a cached file, a cached document
// in the cache's database and a tracker hit, round after round, telling the
// test after each completed write; the test kills it (SIGKILL) at a point
// drawn from a fixed seed, then checks every store against what the child
// reported done, and that the next launch leaves no unfinished temporary
// file of the killed write behind.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "helpers/GXCache/GXCache.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/TemporaryFiles.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TemporaryHome.h"
#include "support/TestEnvironment.h"
#include "tracker/GANTracker.h"
#include "tracker/TrackerStore.h"

using platform::Data;
using platform::FileManager;
using platform::UserDefaults;
using platform::Value;

namespace {

constexpr int iterations = 40;
constexpr int roundsPerWriter = 3;
constexpr unsigned seed = 20121213;

const std::string defaultsKey = "state";
const std::string cachedFileName = "forside.xml";
const std::string cachedDocumentName = "forside";

enum Store { Defaults, CachedFile, CachedDocument, TrackerHits, storeCount };
const char* const storeNames[] = {"the user defaults", "the cached file", "the cached document", "the tracker's store"};

// Large enough that a write takes a while and a kill often lands inside it;
// every generation's text differs all along its length.
std::string payload(int generation) {
    std::string text;
    text.reserve(120'000);
    while (text.size() < 120'000) {
        text += "<item generation=\"" + std::to_string(generation) + "\">Nyheter fra Morvik</item>\n";
    }
    return text;
}

Data textBytes(const std::string& text) { return Data(text.begin(), text.end()); }

Value stateOf(int generation) {
    Value state = Value::dictionary();
    state.set("generation", Value(generation));
    state.set("payload", Value(payload(generation)));
    return state;
}

// The generation a stored state holds, or -1 when it is not one whole state.
int generationOf(const Value& state) {
    if (!state["generation"] || !state["payload"]) {
        return -1;
    }
    int generation = static_cast<int>(state["generation"].integer());
    return state["payload"].string() == payload(generation) ? generation : -1;
}

Value cacheDefines(bool useDatabase) {
    Value defines = platform::PropertyList::dictionaryWithContentsOfFile(
        platform::Bundle::mainBundle()->pathForResource("cache", "plist"));
    defines.set("useDatabase", useDatabase);
    return defines;
}

// The child: round after round, one write per store, one byte down the pipe
// after each. Never returns.
[[noreturn]] void writeUntilKilled(int report, int firstGeneration) {
    UserDefaults::resetStandardUserDefaults();
    auto files = GXCache::withDefines(cacheDefines(false));
    auto documents = GXCache::withDefines(cacheDefines(true));
    auto tracker = TrackerStore::open(GANTracker::storePath());
    if (!files || !documents || !tracker) {
        _exit(2);
    }
    // Each write is reported as soon as it is done, so that the test knows
    // exactly which store a kill can have caught in the middle.
    auto reportDone = [report](bool done) {
        if (!done) {
            _exit(3);
        }
        char step = 1;
        if (::write(report, &step, 1) != 1) {
            _exit(4);
        }
    };
    for (int round = 0; round < roundsPerWriter; ++round) {
        int generation = firstGeneration + round;
        auto defaults = UserDefaults::standardUserDefaults();
        defaults->setObject(stateOf(generation), defaultsKey);
        reportDone(defaults->synchronize());
        reportDone(files->addToCacheWithData(textBytes(payload(generation)), cachedFileName));
        reportDone(documents->updateCacheWithArray(stateOf(generation), cachedDocumentName));
        reportDone(
            tracker->add(TrackerHit::pageview("UA-1", "/" + std::to_string(generation), platform::Clock::now())));
    }
    _exit(0);
}

// The child: begins an atomic write of each of `paths` as FileManager does
// (the temporary file beside the real one, half of the new content in it),
// tells the test and waits to be killed before any rename.
[[noreturn]] void beginWritesAndWait(int report, const std::vector<std::string>& paths) {
    std::string half = payload(999).substr(0, 60'000);
    for (const std::string& path : paths) {
        std::string temporary = platform::TemporaryFiles::templateNextTo(path);
        int descriptor = ::mkstemp(temporary.data());
        if (descriptor < 0 || ::write(descriptor, half.data(), half.size()) != static_cast<ssize_t>(half.size())) {
            _exit(2);
        }
    }
    char step = 1;
    if (::write(report, &step, 1) != 1) {
        _exit(4);
    }
    while (true) {
        ::pause();
    }
}

// The unfinished temporary files of atomic writes below `folder`.
int temporaryFilesIn(const std::string& folder) {
    int found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        found += entry.path().filename().string().find(".tmp-") != std::string::npos;
    }
    return found;
}

// What the stores hold: a generation for the first three, a count of hits
// for the tracker; -1 for a store that cannot be read whole.
using Contents = std::array<int, storeCount>;

class KilledWriterTest : public ::testing::Test {
protected:
    TemporaryHome home;
    TestEnvironment environment;

    void TearDown() override { UserDefaults::resetStandardUserDefaults(); }

    Contents readStores() const {
        Contents found{};
        home.restart();
        found[Defaults] = readDefaults();
        found[CachedFile] = readCachedFile();
        found[CachedDocument] = readCachedDocument();
        auto tracker = TrackerStore::open(GANTracker::storePath());
        found[TrackerHits] = tracker ? tracker->count() : -1;
        return found;
    }

    static int readDefaults() {
        std::string path = UserDefaults::standardPath();
        if (!FileManager::fileExists(path)) {
            return 0;
        }
        Value state = UserDefaults::standardUserDefaults()->objectForKey(defaultsKey);
        return generationOf(state);
    }

    int readCachedFile() const {
        std::string path = home.documentsDirectory() + "/cache/" + cachedFileName;
        if (!FileManager::fileExists(path)) {
            return 0;
        }
        auto stored = FileManager::contentsAtPath(path);
        if (!stored || stored->empty()) {
            return -1;
        }
        std::string text(stored->begin(), stored->end());
        std::string marker = "generation=\"";
        auto at = text.find(marker);
        if (at == std::string::npos) {
            return -1;
        }
        int generation = std::atoi(text.c_str() + at + marker.size());
        return text == payload(generation) ? generation : -1;
    }

    static int readCachedDocument() {
        auto documents = GXCache::withDefines(cacheDefines(true));
        if (!documents) {
            return -1;
        }
        auto check = documents->db()->takeResult(documents->db()->queryWithSql("PRAGMA integrity_check"));
        if (check.size() != 1 || check[0]["integrity_check"].string() != "ok") {
            return -1;
        }
        if (!documents->hasDataWithString(cachedDocumentName)) {
            return 0;
        }
        return generationOf(documents->getValue("object", cachedDocumentName));
    }

    // Kills a writer after `steps` reported writes and a further `pause`.
    static int runWriterAndKill(int firstGeneration, int steps, std::chrono::microseconds pause) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            ADD_FAILURE() << "no pipe";
            return 0;
        }
        pid_t writer = ::fork();
        if (writer == 0) {
            ::close(pipeEnds[0]);
            writeUntilKilled(pipeEnds[1], firstGeneration);
        }
        ::close(pipeEnds[1]);
        int reported = 0;
        char step;
        while (reported < steps && ::read(pipeEnds[0], &step, 1) == 1) {
            ++reported;
        }
        std::this_thread::sleep_for(pause);
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        // Steps finished before the kill took effect count as done.
        while (::read(pipeEnds[0], &step, 1) == 1) {
            ++reported;
        }
        ::close(pipeEnds[0]);
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "the writer failed on its own, status " << status;
        return reported;
    }

    // Kills a writer that stopped in the middle of writing each of `paths`.
    static void killWriterInTheMiddleOf(const std::vector<std::string>& paths) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        pid_t writer = ::fork();
        if (writer == 0) {
            ::close(pipeEnds[0]);
            beginWritesAndWait(pipeEnds[1], paths);
        }
        ::close(pipeEnds[1]);
        char step = 0;
        bool began = ::read(pipeEnds[0], &step, 1) == 1;
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        ::close(pipeEnds[0]);
        ASSERT_TRUE(began) << "the writer did not begin its writes";
    }
};

}  // namespace

TEST_F(KilledWriterTest, EveryStoreHoldsTheOldOrTheNewContentAndTheNextLaunchWorks) {
    std::mt19937 random(seed);
    const int stepsPerWriter = roundsPerWriter * storeCount;
    Contents expected{};  // nothing stored yet
    int newContentNotYetReported = 0;
    int killsInsideAFileWrite = 0;

    for (int iteration = 0; iteration < iterations; ++iteration) {
        SCOPED_TRACE("kill " + std::to_string(iteration));
        int firstGeneration = (iteration + 1) * 100;
        int steps = static_cast<int>(random() % (stepsPerWriter + 1));
        auto pause = std::chrono::microseconds(random() % 4000);
        int done = runWriterAndKill(firstGeneration, steps, pause);
        // A kill inside an atomic file write leaves its unfinished temporary
        // file beside the real one, which stays whole.
        killsInsideAFileWrite += temporaryFilesIn(home.path()) > 0;

        // Every write the writer reported is there; the one it was in, if
        // any, left the old content or the new.
        Contents before = expected;
        for (int step = 0; step < std::min(done, stepsPerWriter); ++step) {
            int store = step % storeCount;
            int generation = firstGeneration + step / storeCount;
            expected[store] = store == TrackerHits ? expected[store] + 1 : generation;
        }
        Contents found = readStores();
        ASSERT_EQ(temporaryFilesIn(home.path()), 0) << "the next launch removes what the killed write left";
        for (int store = 0; store < storeCount; ++store) {
            SCOPED_TRACE(storeNames[store]);
            ASSERT_NE(found[store], -1) << "a store that cannot be read whole";
            bool inProgress = done < stepsPerWriter && store == done % storeCount;
            if (inProgress && found[store] != expected[store]) {
                int written = store == TrackerHits ? expected[store] + 1 : firstGeneration + done / storeCount;
                ASSERT_EQ(found[store], written) << "neither the old content nor the new";
                ++newContentNotYetReported;
            }
            if (!inProgress) {
                ASSERT_EQ(found[store], expected[store]) << "before the kill: " << before[store];
            }
        }
        expected = found;
    }
    RecordProperty("kills", iterations);
    RecordProperty("killsInsideAFileWrite", killsInsideAFileWrite);
    RecordProperty("newContentNotYetReported", newContentNotYetReported);
    std::printf("%d kills: %d inside a file write, %d just after a write\n", iterations, killsInsideAFileWrite,
                newContentNotYetReported);

    // The next launch reads every store and writes them again.
    home.restart();
    auto defaults = UserDefaults::standardUserDefaults();
    defaults->setObject(stateOf(1), defaultsKey);
    EXPECT_TRUE(defaults->synchronize());
    auto files = GXCache::withDefines(cacheDefines(false));
    ASSERT_TRUE(files);
    EXPECT_TRUE(files->addToCacheWithData(textBytes(payload(1)), cachedFileName));
    auto documents = GXCache::withDefines(cacheDefines(true));
    ASSERT_TRUE(documents);
    EXPECT_TRUE(documents->updateCacheWithArray(stateOf(1), cachedDocumentName));
    auto tracker = TrackerStore::open(GANTracker::storePath());
    ASSERT_TRUE(tracker);
    EXPECT_TRUE(tracker->add(TrackerHit::pageview("UA-1", "/1", platform::Clock::now())));
    tracker.reset();
    files.reset();
    documents.reset();
    Contents relaunched = readStores();
    EXPECT_EQ(relaunched, (Contents{1, 1, 1, expected[TrackerHits] + 1}));
}

// A kill that lands between the temporary file's creation and its rename, made
// certain: the next launch removes the unfinished temporary files of the user
// defaults, a cached file and the database's first copy, and every store
// still holds what it held.
TEST_F(KilledWriterTest, TheNextLaunchRemovesTheUnfinishedFilesOfAKilledWrite) {
    runWriterAndKill(100, roundsPerWriter * storeCount, std::chrono::microseconds(0));
    Contents before = readStores();
    ASSERT_EQ(before, (Contents{102, 102, 102, roundsPerWriter}));

    std::string documents = home.documentsDirectory();
    killWriterInTheMiddleOf({UserDefaults::standardPath(), documents + "/cache/" + cachedFileName,
                             documents + "/" + cacheDefines(true)["databaseName"].string()});
    ASSERT_EQ(temporaryFilesIn(home.path()), 3);

    EXPECT_EQ(readStores(), before);  // the next launch
    EXPECT_EQ(temporaryFilesIn(home.path()), 0);
}
