// The event-driven XMLParser over a 5,000-item RSS feed, against a bare
// libxml2 SAX2 parse of the same bytes doing the same counting. The
// "ratio" counter of BM_ParserAgainstBareLibxml2 is XMLParser time / bare time.

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <cstring>
#include <ctime>
#include <string>

#include "BenchSize.h"
#include "platform/foundation/XMLParser.h"

namespace {

// Builds an RSS channel header and then `items` identical items, each with entity references and a
// non-ASCII UTF-8 sequence, so both parsers must expand entities and carry multibyte text. Each
// item opens 8 elements (item, title, link, description, pubDate, guid, enclosure,
// media:thumbnail) and the header opens 5, so with 5,000 items a parse sees 5 + 8 × 5000 = 40,005
// element starts.
std::string generatedFeed(int items) {
    std::string feed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<rss version=\"2.0\" xmlns:media=\"http://search.yahoo.com/mrss/\">\n<channel>\n"
        "<title>Vela Nyheter</title>\n<link>http://www.vela.test/</link>\n"
        "<description>Siste nytt fra Vela</description>\n";
    for (int i = 0; i < items; ++i) {
        std::string n = std::to_string(i);
        feed += "<item>\n<title>Sak nummer " + n + ": Fisk &amp; chips i \xc3\xa5ret</title>\n";
        feed += "<link>http://www.vela.test/nyheter/artikkel" + n + ".ece</link>\n";
        feed += "<description>Ingress for sak " + n +
                " med litt mer tekst, &lt;b&gt;markert&lt;/b&gt; og &#229; bokstaver.</description>\n";
        feed += "<pubDate>Tue, 04 Sep 2012 10:00:00 GMT</pubDate>\n<guid>" + n + "</guid>\n";
        feed += "<enclosure url=\"http://img.vela.test/bilder/" + n + ".jpg?w=100&amp;h=75\" type=\"image/jpeg\"/>\n";
        feed += "<media:thumbnail url=\"http://img.vela.test/t/" + n + ".jpg\"/>\n</item>\n";
    }
    feed += "</channel>\n</rss>\n";
    return feed;
}

// Built on the first call and kept, so later iterations parse the same bytes without rebuilding
// them.
const std::string& feed() {
    static const std::string bytes = generatedFeed(benchSize(5000));
    return bytes;
}

// The counts both parses fill in the same way, so their results can be compared.
struct Tally {
    long elements = 0;
    long characterBytes = 0;
    long attributes = 0;
};

// Overrides only the element-start and text callbacks; every other event goes to the base
// delegate.
class CountingDelegate : public platform::XMLParserDelegate {
public:
    Tally tally;
    void didStartElement(platform::XMLParser&, const std::string&, const std::string&, const std::string&,
                         const platform::XMLAttributes& attributes) override {
        ++tally.elements;
        // Adds the size of the attribute container the parser hands over for this element.
        tally.attributes += static_cast<long>(attributes.size());
    }
    void foundCharacters(platform::XMLParser&, std::string_view text) override {
        // Adds the byte length of each text piece delivered, so the total does not depend on how
        // the parser splits text between calls.
        tally.characterBytes += static_cast<long>(text.size());
    }
};

Tally parseWithXMLParser(const std::string& bytes) {
    // The delegate is held here as well, so its tally can still be read after parse() returns.
    auto delegate = std::make_shared<CountingDelegate>();
    platform::XMLParser parser(bytes);
    parser.setDelegate(delegate);
    // A failed parse aborts the run rather than being timed as a short one.
    if (!parser.parse()) {
        std::abort();
    }
    return delegate->tally;
}

// A startElementNs callback; its unnamed parameters are the local name, prefix, URI, namespace
// count and list, defaulted count and attribute array. Only nb_attributes is counted, and libxml2
// passes namespace declarations through the namespace count instead.
void bareStart(void* user, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int attributes, int,
               const xmlChar**) {
    Tally& tally = *static_cast<Tally*>(user);
    ++tally.elements;
    tally.attributes += attributes;
}

// libxml2 passes text to this callback as UTF-8 with a byte length, so this sums bytes just as
// foundCharacters does.
void bareCharacters(void* user, const xmlChar*, int length) { static_cast<Tally*>(user)->characterBytes += length; }

Tally parseWithBareLibxml2(const std::string& bytes) {
    xmlSAXHandler handler;
    // Zeroing leaves every callback that is not set null, so libxml2 skips those events; the SAX2
    // magic makes it call startElementNs rather than the SAX1 startElement.
    std::memset(&handler, 0, sizeof handler);
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = bareStart;
    handler.characters = bareCharacters;
    Tally tally;
    // xmlSAXUserParseMemory returns 0 on success and takes the length as an int.
    if (xmlSAXUserParseMemory(&handler, &tally, bytes.data(), static_cast<int>(bytes.size())) != 0) {
        std::abort();
    }
    return tally;
}

void reportFeed(benchmark::State& state) {
    // Bytes per iteration times iterations, so the report shows throughput in bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * feed().size()));
    state.counters["items"] = benchSize(5000);
}

void BM_XMLParser(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseWithXMLParser(feed()));
    }
    reportFeed(state);
}

void BM_BareLibxml2SAX(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseWithBareLibxml2(feed()));
    }
    reportFeed(state);
}

// std::clock measures processor time used by this process, not elapsed wall time.
double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Both parses in every iteration, timed apart by processor time
// (other work on the machine does not count), so the ratio compares like with like.
void BM_ParserAgainstBareLibxml2(benchmark::State& state) {
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        double start = processorSeconds();
        Tally withParser = parseWithXMLParser(feed());
        double middle = processorSeconds();
        Tally withLibxml2 = parseWithBareLibxml2(feed());
        double end = processorSeconds();
        ours += middle - start;
        bare += end - middle;
        // Only the element counts are compared between the two parses.
        if (withParser.elements != withLibxml2.elements) {
            state.SkipWithError("the two parses saw different documents");
            break;
        }
    }
    // Guarded so a run that stopped before any bare parse time was recorded reports 0 instead of
    // dividing by zero.
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}

}  // namespace

BENCHMARK(BM_XMLParser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLibxml2SAX)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParserAgainstBareLibxml2)->Unit(benchmark::kMillisecond);
