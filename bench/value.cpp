// The property-list value type where the application leans on it hardest:
// a feed's worth of story dictionaries made and freed, copied, and a document
// of them through the binary property-list writer and reader (what the
// content cache does with every feed it stores and reads back).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSize.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

using platform::Data;
using platform::PropertyList;
using platform::Value;

namespace {

// Every benchmark below builds its document from this many stories and reports items against it,
// so items per second means stories per second.
const int storyCount = benchSize(5000);

// Texts of the lengths the feed reader hands over; keys in the order it adds
// them.
struct StoryTexts {
    // Six texts per story, one for each key that storyFrom adds and BM_ReadEveryStoryKey reads
    // back.
    std::string title, link, summary, date, image, guid;
};

std::vector<StoryTexts> storyTexts(int count) {
    std::vector<StoryTexts> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Story numbers start at 124100 and rise with the index, so story 0 gets "124100" and
        // story 1 "124101". The title, link, summary, image and guid differ per story, while the
        // date is the same for all.
        std::string n = std::to_string(124100 + i);
        texts.push_back({"Sak " + n + ": Fisk & fangst p\xc3\xa5 Fj\xc3\xa6rvoll \xc3\xa5ret rundt",
                         "http://www.vela.test/nyheter/innenriks/fisk-og-fangst-" + n + ".html",
                         "Ingress for sak " + n + " med litt mer tekst, <b>markert</b> og \xc3\xb8 bokstaver.",
                         "Tue, 04 Sep 2012 10:00:00 GMT", "http://static.vela.test/nyheter/bilder/" + n + "_122x90.jpg",
                         n});
    }
    return texts;
}

// One dictionary of six string entries. The dictionary is moved into the returned Value, since
// item is not used after.
Value storyFrom(const StoryTexts& texts) {
    platform::Dictionary item;
    item.emplace("title", texts.title);
    item.emplace("link", texts.link);
    item.emplace("summary", texts.summary);
    item.emplace("date", texts.date);
    item.emplace("image", texts.image);
    item.emplace("guid", texts.guid);
    return Value(std::move(item));
}

// Fills the array in place through mutableArray. Room for one entry per story is reserved first,
// so the push_backs don't grow it piece by piece.
Value storyDocument(const std::vector<StoryTexts>& texts) {
    Value document = Value::array();
    platform::Array& items = document.mutableArray();
    items.reserve(texts.size());
    for (const StoryTexts& story : texts) {
        items.push_back(storyFrom(story));
    }
    return document;
}

void BM_MakeAndFreeStoryDictionaries(benchmark::State& state) {
    // The texts are made outside the timed loop, so only building the dictionaries and freeing
    // them is measured. They are freed when document leaves scope at the end of each iteration.
    std::vector<StoryTexts> texts = storyTexts(storyCount);
    for (auto _ : state) {
        Value document = storyDocument(texts);
        benchmark::DoNotOptimize(document.count());
    }
    state.SetItemsProcessed(state.iterations() * storyCount);
}
BENCHMARK(BM_MakeAndFreeStoryDictionaries)->Unit(benchmark::kMillisecond);

// A document copied (the cache hands out copies) and the copy freed.
void BM_CopyStoryDocument(benchmark::State& state) {
    // Built once before timing; each iteration times one copy and its destruction.
    Value document = storyDocument(storyTexts(storyCount));
    for (auto _ : state) {
        Value copy = document;
        benchmark::DoNotOptimize(copy.count());
    }
    state.SetItemsProcessed(state.iterations() * storyCount);
}
BENCHMARK(BM_CopyStoryDocument)->Unit(benchmark::kMillisecond);

// Every key of every story read, as the list screens do.
void BM_ReadEveryStoryKey(benchmark::State& state) {
    Value document = storyDocument(storyTexts(storyCount));
    for (auto _ : state) {
        std::size_t length = 0;
        // Looks up all six keys in every story. The summed lengths go through DoNotOptimize so
        // that the lookups cannot be dropped.
        for (const Value& story : document.arrayRef()) {
            for (const char* key : {"title", "link", "summary", "date", "image", "guid"}) {
                length += story[key].stringRef().size();
            }
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * storyCount);
}
BENCHMARK(BM_ReadEveryStoryKey)->Unit(benchmark::kMillisecond);

void BM_PropertyListBinaryWrite(benchmark::State& state) {
    Value document = storyDocument(storyTexts(storyCount));
    for (auto _ : state) {
        // Only the bytes of the write result are kept; the whole document is written again each
        // iteration.
        Data bytes = PropertyList::write(document, PropertyList::Format::Binary).bytes;
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * storyCount);
}
BENCHMARK(BM_PropertyListBinaryWrite)->Unit(benchmark::kMillisecond);

void BM_PropertyListBinaryRead(benchmark::State& state) {
    // Written once before timing, so that only reading is measured.
    Data bytes = PropertyList::write(storyDocument(storyTexts(storyCount)), PropertyList::Format::Binary).bytes;
    for (auto _ : state) {
        Value document = PropertyList::read(bytes).value;
        // A short read stops the benchmark with an error, so a partial document is never timed as
        // a whole one.
        if (document.count() != static_cast<std::size_t>(storyCount)) {
            state.SkipWithError("the document did not read back whole");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * storyCount);
    // The size of the binary document, for setting the read time against its length.
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PropertyListBinaryRead)->Unit(benchmark::kMillisecond);

void BM_PropertyListBinaryRoundTrip(benchmark::State& state) {
    Value document = storyDocument(storyTexts(storyCount));
    for (auto _ : state) {
        // Each iteration writes and reads back, so the time covers both directions.
        Data bytes = PropertyList::write(document, PropertyList::Format::Binary).bytes;
        Value back = PropertyList::read(bytes).value;
        if (back.count() != static_cast<std::size_t>(storyCount)) {
            state.SkipWithError("the document did not read back whole");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * storyCount);
}
BENCHMARK(BM_PropertyListBinaryRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
