// The video list from a stored 5,000-clip feed to its first screen of rows,
// against VideoRssObject alone reading the same feed's bytes. Both keep the
// feed's first FetchLimits::listItems (2,000) clips: the list stored and
// read back holds that many, and the reader reads past the rest.
//
// BM_VideoListAgainstVideoRssObject does both in every iteration and
// compares processor time: "ratio" is list / reader. The list's part is what
// a reader waits for when a visited category opens: the load on the list's
// queue (the cache's freshness check, the stored list read back, a record per
// clip with its stored thumbnail looked up), the table reloaded, and the six
// rows of the first screen made and drawn (their thumbnails are stored, so
// no download starts).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "BenchSize.h"
#include "Classes/feeds/VideoRssObject.h"
#include "Classes/clips/VideoListLoader.h"
#include "Classes/clips/VideoListViewController.h"
#include "cacheModule/Cache.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/Image.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TableView.h"

namespace {

const int clips = benchSize(5000);
const std::size_t keptClips = std::min<std::size_t>(clips, platform::FetchLimits::listItems);
constexpr int firstScreenRows = 6;  // 416 points of table at 74 points a row
const std::string feedURL = "http://api.vela.test/video/morvik/bench.rss";
const std::string categoryName = "Arkiv";
const std::string postfix = "_246x138.jpg";

const std::string& benchHome() {
    static const std::string path = [] {
        std::string pattern = "/tmp/vela-bench-video-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        platform::Home::setPath(pattern);
        static std::string removed = pattern;
        std::atexit([] { platform::FileManager::removeItem(removed); });
        return pattern;
    }();
    return path;
}

std::string clipFeed() {
    std::string feed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\">\n<channel>\n"
        "<title>Vela Morvik video \xe2\x80\x93 Arkiv</title>\n<link>http://webtv.vela.test/morvik/</link>\n";
    for (int i = 0; i < clips; ++i) {
        std::string n = std::to_string(100101 + i);
        feed += "  <item>\n    <title>Arkiv: Stormen i \xc3\x98yfjord, klipp " + n + "</title>\n";
        feed += "    <link>http://webtv.vela.test/morvik/klipp/" + n + "</link>\n";
        feed += "    <description>Fra arkivet: klipp " + n + " fra Bærheim &amp; omegn.</description>\n";
        feed += "    <pubDate>Mon, 03 Sep 2012 21:14:00 GMT</pubDate>\n    <guid isPermaLink=\"false\">" + n +
                "</guid>\n";
        feed += "    <enclosure url=\"http://static.vela.test/video/morvik/" + n + ".jpg\" type=\"image/jpeg\"/>\n";
        feed += "  </item>\n";
    }
    return feed + "</channel>\n</rss>\n";
}

const std::string& feedBytes() {
    static const std::string bytes = clipFeed();
    return bytes;
}

class QuietLog {
public:
    QuietLog() {
        platform::Log::setSink([](const std::string&) {});
    }
    ~QuietLog() { platform::Log::setSink({}); }
};

std::string objectName() { return "video_" + categoryName; }

// The feed stored as a first visit leaves it, with the first screen's thumbnails.
void storeTheList() {
    static bool stored = false;
    if (stored) {
        return;
    }
    stored = true;
    benchHome();
    platform::RunLoop::main().adoptCurrentThread();
    VideoRssObject reader{std::weak_ptr<RssObjectParent>()};
    reader.parseXMLData(feedBytes());
    auto cache = Cache::withString(feedURL);
    if (!cache || reader.stories().size() != keptClips) {
        std::abort();
    }
    cache->addToCacheWithArray(platform::Value(reader.stories()), objectName(), GXContentCache::Images());
    platform::Image thumbnail(246, 138, std::vector<std::uint8_t>(246 * 138 * 4, 128));
    for (int i = 0; i < firstScreenRows; ++i) {
        cache->addImage(std::make_shared<platform::Image>(thumbnail), std::to_string(100101 + i) + postfix,
                        objectName());
    }
}

std::size_t readWithVideoRssObject(std::string bytes) {
    VideoRssObject reader{std::weak_ptr<RssObjectParent>()};
    reader.parseXMLData(std::move(bytes));
    return reader.stories().size();
}

// The list opened on a visited category: its load (here on this thread
// rather than its queue), the result handed to the screen, the first screen
// of rows made and drawn. Answers the number of rows drawn with a thumbnail.
int openStoredList() {
    auto list = VideoListViewController::create(feedURL, categoryName, platform::Value::dictionary());
    VideoListLoad load;
    load.url = feedURL;
    load.objectName = objectName();
    load.imagePostfix = postfix;
    load.nodeObjectMaxAge = 3600;
    VideoListLoadResult result = VideoListLoader::loadXMLData(load);
    if (!result.fromCache || result.videoItems.size() != keptClips) {
        std::abort();
    }
    list->didFinishLoadingXML(std::move(result));
    auto table = list->tableView();
    int withThumbnail = 0;
    for (int row = 0; row < firstScreenRows; ++row) {
        platform::IndexPath indexPath{0, row};
        auto cell = list->cellForRowAtIndexPath(*table, indexPath);
        list->willDisplayCell(*table, cell, indexPath);
        withThumbnail += list->videoItems()[row]->image ? 1 : 0;
    }
    return withThumbnail;
}

double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void BM_VideoListAgainstVideoRssObject(benchmark::State& state) {
    QuietLog quiet;
    storeTheList();
    double list = 0;
    double reader = 0;
    for (auto _ : state) {
        double start = processorSeconds();
        int shown = openStoredList();
        double middle = processorSeconds();
        std::size_t read = readWithVideoRssObject(feedBytes());
        double end = processorSeconds();
        list += middle - start;
        reader += end - middle;
        if (shown != firstScreenRows || read != keptClips) {
            state.SkipWithError("the list or the reader saw something else");
            break;
        }
    }
    state.counters["ratio"] = reader > 0 ? list / reader : 0;
    state.counters["clips"] = clips;
    state.counters["kept"] = static_cast<double>(keptClips);
}
BENCHMARK(BM_VideoListAgainstVideoRssObject)->Unit(benchmark::kMillisecond);

void BM_VideoListFromStoredFeed(benchmark::State& state) {
    QuietLog quiet;
    storeTheList();
    for (auto _ : state) {
        benchmark::DoNotOptimize(openStoredList());
    }
    state.counters["clips"] = clips;
}
BENCHMARK(BM_VideoListFromStoredFeed)->Unit(benchmark::kMillisecond);

void BM_VideoRssObject(benchmark::State& state) {
    QuietLog quiet;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readWithVideoRssObject(feedBytes()));
    }
    state.counters["clips"] = clips;
}
BENCHMARK(BM_VideoRssObject)->Unit(benchmark::kMillisecond);

}  // namespace
