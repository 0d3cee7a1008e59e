// nodeArrayFromXMLData on a large feed, against what libxml2 alone needs to
// parse the same bytes and evaluate the same XPath.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <ctime>
#include <string>

#include "BenchSize.h"
#include "helpers/XPathNodeQuery.h"

namespace {

// Selects each item directly under channel; both sides evaluate this same string, so they select
// the same nodes.
const char* const itemQuery = "/rss/channel/item";

// Unlike the list-load bench's feed, numbers here start at 0, every description is CDATA, and each
// item adds a category and a prefixed media:thumbnail.
std::string generatedFeed(int itemCount) {
    std::string feed =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<rss version=\"2.0\" xmlns:media=\"http://search.yahoo.com/mrss/\">\n<channel>\n"
        "<title>Vela Nyheter</title>\n<link>http://www.vela.test/</link>\n"
        "<description>Siste nytt fra Vela</description>\n";
    for (int index = 0; index < itemCount; ++index) {
        std::string number = std::to_string(index);
        feed +=
            "<item>\n"
            "  <title>Sak " +
            number +
            ": Bl&#229;b&#230;r &amp; fl&#248;te i &#216;stfold</title>\n"
            "  <link>http://www.vela.test/nyheter/artikkel/" +
            number +
            "?wf=iphoneApp</link>\n"
            "  <description><![CDATA[<p>Ingress for sak " +
            number +
            " med <b>uthevet</b> tekst om v\xC3\xA6ret p\xC3\xA5 "
            "\xC3\x98stlandet.</p>]]></description>\n"
            "  <pubDate>Tue, 01 May 2012 12:00:00 +0200</pubDate>\n"
            "  <guid isPermaLink=\"false\">" +
            std::to_string(100000 + index) +
            "</guid>\n"
            "  <category>Innenriks</category>\n"
            "  <enclosure url=\"http://img.vela.test/" +
            number +
            ".jpg\" length=\"12345\" type=\"image/jpeg\"/>\n"
            "  <media:thumbnail url=\"http://img.vela.test/thumb/" +
            number +
            ".jpg\"/>\n"
            "</item>\n";
    }
    feed += "</channel>\n</rss>\n";
    return feed;
}

const std::string& feed() {
    // A function-local static, so the feed is generated once on first use and shared by all three
    // benchmarks; its item count comes from benchSize(5000).
    static const std::string text = generatedFeed(benchSize(5000));
    return text;
}

void BM_BareLibxml2ParseAndXPath(benchmark::State& state) {
    const std::string& text = feed();
    for (auto _ : state) {
        // XML_PARSE_RECOVER keeps going past malformed input; the empty URL and null encoding
        // leave the encoding to the document's own declaration.
        xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), "", nullptr, XML_PARSE_RECOVER);
        xmlXPathContextPtr context = xmlXPathNewContext(document);
        xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(itemQuery), context);
        // Reading the node count keeps the compiler from discarding the evaluation as unused.
        benchmark::DoNotOptimize(result->nodesetval->nodeNr);
        // Frees run in reverse of creation: the result's node set points into the document, so the
        // document is freed last.
        xmlXPathFreeObject(result);
        xmlXPathFreeContext(context);
        xmlFreeDoc(document);
    }
    // Throughput is iterations times feed size; for example, 10 iterations over a 3 MB feed report
    // 30 MB processed.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BareLibxml2ParseAndXPath)->Unit(benchmark::kMillisecond);

void BM_NodeArrayFromXMLData(benchmark::State& state) {
    const std::string& text = feed();
    for (auto _ : state) {
        // The string_view wraps the cached text without copying it, so no copy is timed on this
        // side.
        platform::Value items = nodeArrayFromXMLData(std::string_view(text), itemQuery);
        benchmark::DoNotOptimize(items.count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NodeArrayFromXMLData)->Unit(benchmark::kMillisecond);

// std::clock counts this process's processor time, so time spent waiting while other work runs is
// not included.
double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Both in every iteration, one after the other, so that a machine busy with
// other work weighs on both alike: "ratio" is the processor time of
// nodeArrayFromXMLData over that of the bare parse and XPath.
void BM_NodeQueryAgainstBareLibxml2(benchmark::State& state) {
    const std::string& text = feed();
    double ours = 0;
    double bare = 0;
    for (auto _ : state) {
        double start = processorSeconds();
        {
            platform::Value items = nodeArrayFromXMLData(std::string_view(text), itemQuery);
            benchmark::DoNotOptimize(items.count());
        }
        double middle = processorSeconds();
        xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), "", nullptr, XML_PARSE_RECOVER);
        xmlXPathContextPtr context = xmlXPathNewContext(document);
        xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(itemQuery), context);
        benchmark::DoNotOptimize(result->nodesetval->nodeNr);
        xmlXPathFreeObject(result);
        xmlXPathFreeContext(context);
        xmlFreeDoc(document);
        double end = processorSeconds();
        ours += middle - start;
        bare += end - middle;
    }
    // ratio is our time over the bare time: 1.2 s against 0.8 s gives 1.5. It reports 0 rather
    // than dividing when bare is zero.
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}
BENCHMARK(BM_NodeQueryAgainstBareLibxml2)->Unit(benchmark::kMillisecond);

}  // namespace
