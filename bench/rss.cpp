// The article feed reader over feeds of 1,000, 5,000 and 20,000 items, against
// a bare libxml2 SAX2 parse of the same bytes that only looks at what the
// reader looks at (element names, text, the enclosure's "url").
//
// The reader keeps the first FetchLimits::listItems (2,000) items and reads
// past the rest; the bare parse does the same (it looks at the text of the
// items kept only), so both do the same work at every size and the rows past
// the cap show what reading past costs.
//
// BM_RssObjectAgainstBareLibxml2 runs both in every iteration and compares
// processor time: "ratio" is reader / bare. "dictionaries" is the time of
// making and freeing the same number of story dictionaries from ready-made
// strings, with no parsing at all, over the bare parse: the part of the
// reader's time that goes to the stories' own storage.

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <string>

#include "BenchSize.h"
#include "Classes/feeds/RssObject.h"
#include "platform/foundation/FetchLimits.h"
#include "platform/foundation/Log.h"

namespace {

// Items in the shape of the newsroom's feeds: entities, Norwegian letters, a
// CDATA description in every sixth item, an enclosure and a prefixed element.
std::string generatedFeed(int items) {
    std::string feed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<rss version=\"2.0\" xmlns:media=\"http://search.yahoo.com/mrss/\">\n<channel>\n"
        "<title>Vela Nyheter \xe2\x80\x93 Innenriks</title>\n<link>http://www.vela.test/</link>\n"
        "<description>Siste nytt fra Vela</description>\n";
    for (int i = 0; i < items; ++i) {
        std::string n = std::to_string(124100 + i);
        feed += "  <item>\n    <title>Sak " + n +
                ": Fisk &amp; fangst p\xc3\xa5 Fj\xc3\xa6rvoll &#229;ret rundt</title>\n";
        feed += "    <link>http://www.vela.test/nyheter/innenriks/fisk-og-fangst-" + n + ".html</link>\n";
        if (i % 6 == 0) {
            feed += "    <description><![CDATA[<p>Ingress for sak " + n +
                    " med <b>markering</b>.</p>]]></description>\n";
        } else {
            feed += "    <description>Ingress for sak " + n +
                    " med litt mer tekst, &lt;b&gt;markert&lt;/b&gt; og \xc3\xb8 bokstaver.</description>\n";
        }
        feed += "    <pubDate>Tue, 04 Sep 2012 10:00:00 GMT</pubDate>\n    <guid isPermaLink=\"false\">" + n +
                "</guid>\n";
        feed += "    <enclosure url=\"http://static.vela.test/nyheter/bilder/" + n +
                "_122x90.jpg\" type=\"image/jpeg\" length=\"5120\"/>\n";
        feed += "    <media:title>SAK " + n + "</media:title>\n  </item>\n";
    }
    feed += "</channel>\n</rss>\n";
    return feed;
}

const std::string& feed(int items) {
    static std::map<int, std::string> feeds;
    auto found = feeds.find(items);
    if (found == feeds.end()) {
        found = feeds.emplace(items, generatedFeed(items)).first;
    }
    return found->second;
}

// The reader logs two lines per document; keep them off the terminal.
class QuietLog {
public:
    QuietLog() {
        platform::Log::setSink([](const std::string&) {});
    }
    ~QuietLog() { platform::Log::setSink({}); }
};

// The reader is handed the bytes as it is after a fetch: its own to keep.
std::size_t readWithRssObject(std::string bytes) {
    RssObject reader{std::weak_ptr<RssObjectParent>()};
    reader.parseXMLData(std::move(bytes));
    return reader.stories().size();
}

// What the reader inspects, done the cheapest way: names compared, text
// counted for the elements the reader keeps, the enclosure's address found.
struct BareState {
    std::size_t items = 0;  // every item of the feed
    std::size_t keptBytes = 0;
    bool keeping = false;
};

bool named(const xmlChar* name, const char* expected) {
    return std::strcmp(reinterpret_cast<const char*>(name), expected) == 0;
}

void bareStart(void* user, const xmlChar* localName, const xmlChar* prefix, const xmlChar*, int, const xmlChar**,
               int attributeCount, int, const xmlChar** attributes) {
    BareState& state = *static_cast<BareState*>(user);
    bool kept = state.items < platform::FetchLimits::listItems;
    state.keeping = kept && !prefix &&
                    (named(localName, "title") || named(localName, "link") || named(localName, "description") ||
                     named(localName, "pubDate") || named(localName, "guid"));
    if (kept && !prefix && named(localName, "enclosure")) {
        for (int index = 0; index < attributeCount; ++index) {
            if (named(attributes[5 * index], "url")) {
                state.keptBytes += static_cast<std::size_t>(attributes[5 * index + 4] - attributes[5 * index + 3]);
            }
        }
    }
}

void bareEnd(void* user, const xmlChar* localName, const xmlChar* prefix, const xmlChar*) {
    if (!prefix && named(localName, "item")) {
        ++static_cast<BareState*>(user)->items;
    }
}

void bareCharacters(void* user, const xmlChar*, int length) {
    BareState& state = *static_cast<BareState*>(user);
    if (state.keeping) {
        state.keptBytes += static_cast<std::size_t>(length);
    }
}

std::size_t readWithBareLibxml2(const std::string& bytes) {
    xmlSAXHandler handler;
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = bareStart;
    handler.endElementNs = bareEnd;
    handler.characters = bareCharacters;
    BareState state;
    if (xmlSAXUserParseMemory(&handler, &state, bytes.data(), static_cast<int>(bytes.size())) != 0) {
        std::abort();
    }
    return state.items;
}

void reportFeed(benchmark::State& state, int items) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * feed(items).size()));
    state.counters["items"] = items;
}

void BM_RssObject(benchmark::State& state) {
    QuietLog quiet;
    int items = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::string bytes = feed(items);
        state.ResumeTiming();
        benchmark::DoNotOptimize(readWithRssObject(std::move(bytes)));
    }
    reportFeed(state, items);
}

void BM_BareLibxml2SAX(benchmark::State& state) {
    int items = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(readWithBareLibxml2(feed(items)));
    }
    reportFeed(state, items);
}

// The stories alone: as many dictionaries as the reader makes, with texts of
// the same lengths, made and freed.
std::size_t makeStoryDictionaries(int items) {
    items = std::min(items, static_cast<int>(platform::FetchLimits::listItems));
    platform::Array stories;
    for (int i = 0; i < items; ++i) {
        std::string n = std::to_string(124100 + i);
        platform::Dictionary item;
        item.emplace("title", "Sak " + n + ": Fisk & fangst p\xc3\xa5 Fj\xc3\xa6rvoll \xc3\xa5ret rundt");
        item.emplace("link", "http://www.vela.test/nyheter/innenriks/fisk-og-fangst-" + n + ".html");
        item.emplace("summary", "Ingress for sak " + n + " med litt mer tekst, <b>markert</b> og \xc3\xb8 bokstaver.");
        item.emplace("date", std::string("Tue, 04 Sep 2012 10:00:00 GMT"));
        item.emplace("image", "http://static.vela.test/nyheter/bilder/" + n + "_122x90.jpg");
        item.emplace("guid", n);
        stories.emplace_back(std::move(item));
    }
    return stories.size();
}

double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void BM_RssObjectAgainstBareLibxml2(benchmark::State& state) {
    QuietLog quiet;
    int items = static_cast<int>(state.range(0));
    double ours = 0;
    double bare = 0;
    double dictionaries = 0;
    for (auto _ : state) {
        std::string bytes = feed(items);
        double start = processorSeconds();
        std::size_t stories = readWithRssObject(std::move(bytes));
        double middle = processorSeconds();
        std::size_t counted = readWithBareLibxml2(feed(items));
        double end = processorSeconds();
        makeStoryDictionaries(items);
        double afterDictionaries = processorSeconds();
        ours += middle - start;
        bare += end - middle;
        dictionaries += afterDictionaries - end;
        if (counted != static_cast<std::size_t>(items) ||
            stories != std::min(counted, platform::FetchLimits::listItems)) {
            state.SkipWithError("the two reads saw different feeds");
            break;
        }
    }
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
    state.counters["dictionaries"] = bare > 0 ? dictionaries / bare : 0;
    state.counters["items"] = items;
    state.counters["kept"] = static_cast<double>(std::min<std::size_t>(items, platform::FetchLimits::listItems));
}

}  // namespace

// The cap's own size is one of the sizes: below it and at it every item is kept.
void feedSizes(benchmark::internal::Benchmark* benchmark) {
    for (int items : {1000, 2000, 5000, 20000}) {
        benchmark->Arg(benchSize(items));
    }
}

BENCHMARK(BM_RssObject)->Apply(feedSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLibxml2SAX)->Apply(feedSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RssObjectAgainstBareLibxml2)->Apply(feedSizes)->Unit(benchmark::kMillisecond);
