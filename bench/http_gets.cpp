// 1,000 asynchronous GETs of a small document from the newsroom on loopback,
// all started at once and run to completion on the main run loop.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSize.h"
#include "newsroom/src/Newsroom.h"
#include "platform/foundation/HostMap.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"

using namespace platform;

namespace {

const std::string smallDocument = "http://www.vela.test/rss/nyheter.xml";

// Starts the newsroom once, on the first call, and keeps it for the whole process. It also points
// the host names the newsroom serves at its loopback port and makes this thread the main run loop,
// so later GETs of vela.test addresses reach it.
newsroom::Newsroom& runningNewsroom() {
    static newsroom::Newsroom* server = [] {
        auto* started = new newsroom::Newsroom;
        started->start();
        HostMap::setCurrent(HostMap(started->hostNames(), "127.0.0.1", started->port()));
        RunLoop::main().adoptCurrentThread();
        return started;
    }();
    return *server;
}

// One delegate is shared by every connection of an iteration. Its counters add up across all of
// them.
class CountingDelegate : public URLConnectionDelegate {
public:
    int finished = 0;
    int failed = 0;
    size_t bytes = 0;
    void didReceiveData(const std::shared_ptr<URLConnection>&, const Data& data) override { bytes += data.size(); }
    void didFinishLoading(const std::shared_ptr<URLConnection>&) override { ++finished; }
    void didFailWithError(const std::shared_ptr<URLConnection>&, const URLError&) override { ++failed; }
};

void BM_AsynchronousGets(benchmark::State& state) {
    auto& server = runningNewsroom();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A fresh delegate each iteration makes the counts start at zero, so `finished` can be
        // compared with `count`.
        auto delegate = std::make_shared<CountingDelegate>();
        for (int i = 0; i < count; ++i) {
            URLConnection::connectionWithRequest(URLRequest(smallDocument), delegate);
        }
        // Failures go to `failed`, not `finished`. So a single failed GET, or a loop that does not
        // go idle within its limit, ends the benchmark.
        if (!RunLoop::main().runUntilIdle(120) || delegate->finished != count) {
            state.SkipWithError("not every GET finished");
            break;
        }
        benchmark::DoNotOptimize(delegate->bytes);
        // Clearing the newsroom's record of requests is left out of the timed part.
        state.PauseTiming();
        server.clearRequests();
        state.ResumeTiming();
    }
    // Items are GETs: `count` of them per iteration.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AsynchronousGets)->Arg(benchSize(1000))->Unit(benchmark::kMillisecond)->UseRealTime();

// For comparison: the same document fetched one synchronous request after another.
void BM_SynchronousGets(benchmark::State& state) {
    auto& server = runningNewsroom();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            // Each request blocks until it completes, so at most one GET is in flight at a time.
            auto result = URLConnection::sendSynchronousRequest(URLRequest(smallDocument));
            if (result.error) {
                state.SkipWithError("a GET failed");
                return;
            }
        }
        state.PauseTiming();
        server.clearRequests();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SynchronousGets)->Arg(benchSize(100))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
